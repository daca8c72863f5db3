#include "toolkit/win32/win32_form_peer.h"

#include "toolkit/exception.h"
#include "toolkit/platform/win32/utf16.h"
#include "toolkit/win32/win32_backend.h"

namespace toolkit {
namespace {

constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Lets the dialog manager move the focus between the form's controls with Tab.
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

// The outer size of a form's window whose client area is `width` x `height`.
SIZE OuterSize(int width, int height) {
  RECT rect{0, 0, width, height};
  AdjustWindowRectEx(&rect, kFormStyle, FALSE, kFormExStyle);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window) { dc_ = BeginPaint(window_, &paint_); }
  ~PaintScope() { EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC Dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

}  // namespace

Win32FormPeer::Win32FormPeer(Win32Backend& backend, FormEvents& events)
    : Win32Peer(backend, *this, nullptr), events_(events), accessible_(*this) {
  // Placed by the core before it is shown, the frame's outer corner at Left, Top. The window
  // procedure finds this peer from the creation parameter on.
  HWND window = CreateWindowExW(kFormExStyle, Win32Backend::kFormClass, L"", kFormStyle, 0, 0, 0, 0,
                                nullptr, nullptr, backend.Instance(), this);
  if (window == nullptr) throw Exception("Unable to create a form's window");
}

Win32FormPeer::~Win32FormPeer() {
  if (window_ != nullptr) DestroyWindow(window_);
}

void Win32FormPeer::SetBounds(const Rect& bounds) {
  if (window_ == nullptr) return;
  const SIZE outer = OuterSize(bounds.width, bounds.height);
  SetWindowPos(window_, nullptr, bounds.left, bounds.top, outer.cx, outer.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormPeer::SetCaption(std::string_view caption) {
  if (window_ != nullptr) SetWindowTextW(window_, win32::Utf8ToUtf16(caption).c_str());
}

void Win32FormPeer::Show(const std::vector<WinControlPeer*>& tab_order) {
  // The dialog manager moves the focus along the windows' z-order: make that the tab order.
  for (const WinControlPeer* control : tab_order) {
    if (HWND child = ChildWindow(*control)) {
      SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  if (!tab_order.empty()) focus_ = ChildWindow(*tab_order.front());
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
  if (focus_ != nullptr) SetFocus(focus_);
}

LRESULT Win32FormPeer::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
  if (message == WM_NCCREATE) {
    auto* created =
        static_cast<Win32FormPeer*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    created->AttachWindow(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* self = reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // A few messages come before WM_NCCREATE.
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    self->accessible_.Disconnect();
    self->DetachWindow();
    return DefWindowProcW(window, message, wparam, lparam);
  }
  // The core's event handlers catch their own errors; this is for the backend's own.
  try {
    return self->HandleMessage(message, wparam, lparam);
  } catch (const std::exception& error) {
    ReportBackendError(error.what());
  } catch (...) {
    ReportBackendError("unknown error");
  }
  return 0;
}

LRESULT Win32FormPeer::HandleMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (lparam != 0) {
        RouteCommand(wparam, reinterpret_cast<HWND>(lparam));
        return 0;
      }
      break;
    case WM_CLOSE:
      // The core decides; the window goes only when the form does.
      events_.CloseRequested();
      return 0;
    case WM_PAINT:
      PaintForm();
      return 0;
    case WM_UPDATEUISTATE: {
      // Labels underline their accelerators as the keyboard cues now say.
      const LRESULT result = DefWindowProcW(window_, message, wparam, lparam);
      InvalidateRect(window_, nullptr, TRUE);
      return result;
    }
    case WM_GETOBJECT:
      // Object identifiers are 32-bit values, negative ones included.
      if (static_cast<DWORD>(lparam) == static_cast<DWORD>(OBJID_CLIENT)) {
        if (const LRESULT object = accessible_.Answer(window_, wparam)) return object;
      }
      break;
    case WM_NEXTDLGCTL:
      MoveFocus(wparam, lparam);
      return 0;
    case WM_ACTIVATE:
      // The focus goes back to the control that had it when the window was left.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window_, focus)) focus_ = focus;
      } else if (HIWORD(wparam) == 0 && focus_ != nullptr) {
        SetFocus(focus_);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      if (focus_ != nullptr) {
        SetFocus(focus_);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wparam, lparam);
}

void Win32FormPeer::RouteCommand(WPARAM wparam, HWND child_window) {
  Win32Peer* child = backend_.FindByWindow(child_window);
  // The dialog manager sends IDOK or IDCANCEL naming whatever control has the focus; only a
  // control's notification under its own identifier is input to it.
  if (child == nullptr || child == this || GetDlgCtrlID(child_window) != LOWORD(wparam)) return;
  child->Command(HIWORD(wparam));
}

void Win32FormPeer::MoveFocus(WPARAM wparam, LPARAM lparam) {
  if (LOWORD(lparam) == 0) {
    // Tab (wparam 0) or Shift+Tab: the core moves the focus, in its own tab order.
    events_.TabPressed(wparam == 0);
    return;
  }
  HWND target = reinterpret_cast<HWND>(wparam);
  if (target != nullptr && IsChild(window_, target)) SetFocus(target);
}

HWND Win32FormPeer::ChildWindow(const ControlPeer& control) const {
  for (const Win32Peer* child : Children()) {
    if (&child->Self() == &control) return child->Window();
  }
  return nullptr;
}

void Win32FormPeer::PaintForm() const {
  PaintScope paint(window_);
  HDC dc = paint.Dc();
  if (dc == nullptr) return;
  const HGDIOBJ old_font = SelectObject(dc, backend_.Font());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (const Win32Peer* child : Children()) child->Paint(dc);
  SelectObject(dc, old_font);
}

LRESULT CALLBACK FormWindowProcedure(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam) noexcept {
  return Win32FormPeer::Procedure(window, message, wparam, lparam);
}

std::unique_ptr<FormPeer> Win32Backend::CreateForm(FormEvents& events) {
  return std::make_unique<Win32FormPeer>(*this, events);
}

}  // namespace toolkit
