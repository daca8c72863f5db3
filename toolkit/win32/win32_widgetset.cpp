#include "toolkit/win32/win32_widgetset.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "toolkit/button.h"
#include "toolkit/exception.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/list_box.h"
#include "toolkit/platform/win32/utf16.h"
#include "toolkit/raster.h"

// After <windows.h>, which it needs.
#include <commctrl.h>

namespace toolkit {

namespace {

constexpr const wchar_t* kFormClass = L"ToolkitForm";
constexpr DWORD kFormStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// Lets the dialog manager move the focus between the form's controls with Tab.
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;
// Control identifiers start above IDOK, IDCANCEL and the other dialog answers, which the dialog
// manager sends on Enter and Escape.
constexpr int kFirstControlId = 100;

using win32::Utf8ToUtf16;

// Reports an error of the backend itself where a debugger sees it: nothing may unwind through
// Windows' frames, and there is nobody else to tell.
void ReportBackendError(const char* what) noexcept {
  try {
    OutputDebugStringW((L"toolkit: " + Utf8ToUtf16(what) + L"\n").c_str());
  } catch (...) {
    OutputDebugStringW(L"toolkit: error in the window procedure\n");
  }
}

// A button shows its caption as it is; the system would take "&" for an accelerator prefix.
std::wstring ButtonText(std::string_view caption) {
  std::wstring text = Utf8ToUtf16(caption);
  std::wstring shown;
  shown.reserve(text.size());
  for (wchar_t c : text) {
    shown += c;
    if (c == L'&') shown += L'&';
  }
  return shown;
}

RECT ToRect(const Rect& bounds) {
  return {bounds.left, bounds.top, bounds.left + bounds.width, bounds.top + bounds.height};
}

// The outer size of a form's window whose client area is `width` x `height`.
SIZE OuterSize(int width, int height) {
  RECT rect{0, 0, width, height};
  AdjustWindowRectEx(&rect, kFormStyle, FALSE, kFormExStyle);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) || message == WM_SYSCOMMAND;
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

// Draws within `bounds` only, leaving the device context as it was.
class ClipScope {
 public:
  ClipScope(HDC dc, const Rect& bounds) : dc_(dc), saved_(SaveDC(dc)) {
    IntersectClipRect(dc_, bounds.left, bounds.top, bounds.left + bounds.width,
                      bounds.top + bounds.height);
  }
  ~ClipScope() { RestoreDC(dc_, saved_); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  HDC dc_;
  int saved_;
};

HICON LoadMainIcon(HINSTANCE instance, int size_metric_x, int size_metric_y) {
  return static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                       GetSystemMetrics(size_metric_x),
                                       GetSystemMetrics(size_metric_y), LR_DEFAULTCOLOR));
}

}  // namespace

Win32WidgetSet::Win32WidgetSet() : instance_(GetModuleHandleW(nullptr)) {}

Win32WidgetSet::~Win32WidgetSet() {
  // The application that received events is being destroyed around this object.
  sink_ = nullptr;
  for (auto& [control, native] : natives_) {
    if (native->form == control && native->window != nullptr) DestroyWindow(native->window);
  }
  natives_.clear();
  windows_.clear();
  if (class_registered_) UnregisterClassW(kFormClass, instance_);
  if (big_icon_ != nullptr) DestroyIcon(big_icon_);
  if (small_icon_ != nullptr) DestroyIcon(small_icon_);
  if (measure_dc_ != nullptr) {
    SelectObject(measure_dc_, measure_dc_font_);
    DeleteDC(measure_dc_);
  }
  if (font_owned_) DeleteObject(font_);
}

void Win32WidgetSet::Initialize(EventSink& sink) {
  if (!initialized_) {
    // The visual styles themselves come with the manifest; without it the classic controls
    // remain, so a failure here is no reason to stop.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // An executable without the icon group simply has no icon of its own.
    big_icon_ = LoadMainIcon(instance_, SM_CXICON, SM_CYICON);
    small_icon_ = LoadMainIcon(instance_, SM_CXSMICON, SM_CYSMICON);

    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &Win32WidgetSet::WindowProcedure;
    window_class.hInstance = instance_;
    window_class.hIcon = big_icon_;
    window_class.hIconSm = small_icon_;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The colour of dialogs, which buttons and labels are made to stand on.
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    window_class.lpszClassName = kFormClass;
    if (RegisterClassExW(&window_class) != 0) {
      class_registered_ = true;
    } else if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      throw Exception("Unable to register the window class");
    }
    EnsureFont();
    initialized_ = true;
  }
  sink_ = &sink;
}

void Win32WidgetSet::EnsureFont() {
  if (measure_dc_ != nullptr) return;
  if (font_ == nullptr) {
    // The system's message font is what dialogs and message boxes use.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
      font_ = CreateFontIndirectW(&metrics.lfMessageFont);
      font_owned_ = font_ != nullptr;
    }
    if (font_ == nullptr) font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  }
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) throw Exception("Unable to create a device context to measure text");
  measure_dc_font_ = SelectObject(dc, font_);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  line_height_ = metrics.tmHeight;
  measure_dc_ = dc;
}

TextSize Win32WidgetSet::MeasureLine(std::string_view line) {
  EnsureFont();
  const std::wstring text = Utf8ToUtf16(line);
  SIZE size{};
  if (!text.empty() &&
      !GetTextExtentPoint32W(measure_dc_, text.data(), static_cast<int>(text.size()), &size)) {
    throw Exception("Unable to measure text");
  }
  // An empty line is as high as any other.
  return {size.cx, line_height_};
}

Win32WidgetSet::Native& Win32WidgetSet::AddNative(TControl& control, TForm& form) {
  auto native = std::make_unique<Native>();
  native->owner = this;
  native->control = &control;
  native->form = &form;
  Native& added = *native;
  natives_[&control] = std::move(native);
  return added;
}

Win32WidgetSet::Native* Win32WidgetSet::FindNative(const TControl& control) {
  auto it = natives_.find(&control);
  return it == natives_.end() ? nullptr : it->second.get();
}

Win32WidgetSet::Native* Win32WidgetSet::NativeOfWindow(HWND window) {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second;
}

void Win32WidgetSet::ShowForm(TForm& form) {
  if (!initialized_) throw Exception("A form cannot be shown before Initialize");
  if (FindNative(form) != nullptr) return;
  Native& native = AddNative(form, form);
  try {
    const SIZE outer = OuterSize(form.Width(), form.Height());
    // Placed exactly where the form says, the frame's outer corner at Left, Top.
    HWND window = CreateWindowExW(kFormExStyle, kFormClass, Utf8ToUtf16(form.Caption()).c_str(),
                                  kFormStyle, form.Left(), form.Top(), outer.cx, outer.cy, nullptr,
                                  nullptr, instance_, &native);
    if (window == nullptr) throw Exception("Unable to create the window of " + form.Name());
    windows_[window] = &native;

    int id = kFirstControlId;
    for (TControl* control : form.Controls()) {
      Native& child = AddNative(*control, form);
      CreateChild(native, child, id++);
      if (child.window == nullptr) child.drawn = control->BoundsRect();
    }
    // The dialog manager moves the focus along the windows' z-order: make that the tab order.
    for (TControl* control : form.TabList()) {
      Native* child = FindNative(*control);
      if (child != nullptr && child->window != nullptr) {
        SetWindowPos(child->window, HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
    }
    if (TControl* first = form.FindNextControl(nullptr, true)) {
      if (Native* child = FindNative(*first)) native.focus = child->window;
    }
    if (main_window_ == nullptr) main_window_ = window;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    if (native.focus != nullptr) SetFocus(native.focus);
  } catch (...) {
    // The window procedure uses the records until the window is gone.
    HWND window = native.window;
    if (window != nullptr) DestroyWindow(window);
    if (main_window_ == window) main_window_ = nullptr;
    Forget(form);
    throw;
  }
}

void Win32WidgetSet::CreateChild(const Native& form, Native& child, int id) {
  const wchar_t* window_class = nullptr;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  DWORD ex_style = 0;
  std::wstring text;
  if (dynamic_cast<const TListBox*>(child.control) != nullptr) {
    window_class = L"LISTBOX";
    // Unsorted, single selection, exactly as high as the control; the scroll bar shows only
    // when the lines do not fit.
    style |= WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
    // The sunken edge is what the dialog manager makes of a bordered control.
    ex_style = WS_EX_CLIENTEDGE;
  } else if (const auto* button = dynamic_cast<const TButton*>(child.control)) {
    window_class = L"BUTTON";
    style |= BS_PUSHBUTTON;
    text = ButtonText(button->Caption());
  } else {
    // Labels and images are drawn by the form.
    return;
  }
  const Rect& bounds = child.control->BoundsRect();
  HWND window =
      CreateWindowExW(ex_style, window_class, text.c_str(), style, bounds.left, bounds.top,
                      bounds.width, bounds.height, form.window,
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  if (window == nullptr) throw Exception("Unable to create the window of " + child.control->Name());
  child.window = window;
  windows_[window] = &child;
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (dynamic_cast<const TListBox*>(child.control) != nullptr) FillList(child);
}

void Win32WidgetSet::FillList(const Native& native) {
  const auto& list = dynamic_cast<const TListBox&>(*native.control);
  HWND window = native.window;
  SendMessageW(window, WM_SETREDRAW, FALSE, 0);
  SendMessageW(window, LB_RESETCONTENT, 0, 0);
  // After the font, which sets an item height of its own.
  if (list.ItemHeight() > 0) {
    SendMessageW(window, LB_SETITEMHEIGHT, 0, static_cast<LPARAM>(list.ItemHeight()));
  }
  for (const std::string& item : list.Items()) {
    SendMessageW(window, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf8ToUtf16(item).c_str()));
  }
  SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(list.ItemIndex()), 0);
  SendMessageW(window, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(window, nullptr, TRUE);
}

void Win32WidgetSet::Forget(const TForm& form) {
  // By the records' form: a destroyed form window has already cleared its record's handle.
  std::erase_if(windows_, [&form](const auto& entry) { return entry.second->form == &form; });
  std::erase_if(natives_, [&form](const auto& entry) { return entry.second->form == &form; });
}

void Win32WidgetSet::DestroyForm(TForm& form) {
  Native* native = FindNative(form);
  if (native == nullptr) return;
  HWND window = native->window;
  if (window == main_window_) main_window_ = nullptr;
  // Takes the controls' windows with it.
  if (window != nullptr) DestroyWindow(window);
  Forget(form);
}

void Win32WidgetSet::Invalidate(const Native& native, const Rect& bounds) {
  Native* form = FindNative(*native.form);
  if (form == nullptr || form->window == nullptr) return;
  const RECT rect = ToRect(bounds);
  InvalidateRect(form->window, &rect, TRUE);
}

void Win32WidgetSet::UpdateForm(Native& native, Change what) {
  const auto& form = static_cast<const TForm&>(*native.control);
  if (native.window == nullptr) return;
  if (what == Change::kBounds) {
    const SIZE outer = OuterSize(form.Width(), form.Height());
    SetWindowPos(native.window, nullptr, form.Left(), form.Top(), outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (what == Change::kText) {
    SetWindowTextW(native.window, Utf8ToUtf16(form.Caption()).c_str());
  }
}

void Win32WidgetSet::Update(TControl& control, Change what) {
  Native* native = FindNative(control);
  if (native == nullptr) return;
  if (native->form == &control) {
    UpdateForm(*native, what);
    return;
  }
  HWND window = native->window;
  switch (what) {
    case Change::kBounds: {
      const Rect& bounds = control.BoundsRect();
      if (window != nullptr) {
        MoveWindow(window, bounds.left, bounds.top, bounds.width, bounds.height, TRUE);
      } else {
        Invalidate(*native, native->drawn);
        native->drawn = bounds;
        Invalidate(*native, bounds);
      }
      break;
    }
    case Change::kText:
      if (const auto* button = dynamic_cast<const TButton*>(&control)) {
        if (window != nullptr) SetWindowTextW(window, ButtonText(button->Caption()).c_str());
      } else {
        Invalidate(*native, control.BoundsRect());
      }
      break;
    case Change::kItems:
      if (window != nullptr && dynamic_cast<const TListBox*>(&control) != nullptr) {
        FillList(*native);
      }
      break;
    case Change::kItemIndex:
      if (const auto* list = dynamic_cast<const TListBox*>(&control)) {
        // Sets the selection without a notification: the core made this change itself.
        if (window != nullptr) {
          SendMessageW(window, LB_SETCURSEL, static_cast<WPARAM>(list->ItemIndex()), 0);
        }
      }
      break;
    case Change::kPicture:
      Invalidate(*native, control.BoundsRect());
      break;
  }
}

LRESULT CALLBACK Win32WidgetSet::WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                                 LPARAM lparam) noexcept {
  if (message == WM_NCCREATE) {
    auto* native = static_cast<Native*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    native->window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(native));
  }
  auto* native = reinterpret_cast<Native*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // A few messages come before WM_NCCREATE.
  if (native == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    native->window = nullptr;
    return DefWindowProcW(window, message, wparam, lparam);
  }
  // The core's event handlers catch their own errors; this is for the backend's own.
  try {
    return native->owner->HandleMessage(*native, message, wparam, lparam);
  } catch (const std::exception& error) {
    ReportBackendError(error.what());
  } catch (...) {
    ReportBackendError("unknown error");
  }
  return 0;
}

LRESULT Win32WidgetSet::HandleMessage(Native& form, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (lparam != 0) {
        HandleCommand(wparam, lparam);
        return 0;
      }
      break;
    case WM_CLOSE:
      // The core decides; the window goes only when the form does.
      if (sink_ != nullptr) sink_->CloseEvent(static_cast<TForm&>(*form.control));
      return 0;
    case WM_PAINT:
      Paint(form);
      return 0;
    case WM_NEXTDLGCTL:
      MoveFocus(form, wparam, lparam);
      return 0;
    case WM_ACTIVATE:
      // The focus goes back to the control that had it when the window was left.
      if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(form.window, focus)) form.focus = focus;
      } else if (HIWORD(wparam) == 0 && form.focus != nullptr) {
        SetFocus(form.focus);
        return 0;
      }
      break;
    case WM_SETFOCUS:
      if (form.focus != nullptr) {
        SetFocus(form.focus);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(form.window, message, wparam, lparam);
}

void Win32WidgetSet::HandleCommand(WPARAM wparam, LPARAM lparam) {
  auto* child_window = reinterpret_cast<HWND>(lparam);
  Native* child = NativeOfWindow(child_window);
  // The dialog manager sends IDOK or IDCANCEL naming whatever control has the focus; only a
  // control's notification under its own identifier is input to it.
  if (child == nullptr || child->form == child->control ||
      GetDlgCtrlID(child_window) != LOWORD(wparam) || sink_ == nullptr) {
    return;
  }
  const WORD code = HIWORD(wparam);
  if (code == BN_CLICKED && dynamic_cast<TButton*>(child->control) != nullptr) {
    sink_->ClickEvent(*child->control);
  } else if (code == LBN_SELCHANGE) {
    if (auto* list = dynamic_cast<TListBox*>(child->control)) {
      const auto index = static_cast<int>(SendMessageW(child_window, LB_GETCURSEL, 0, 0));
      sink_->SelectEvent(*list, index);
    }
  }
}

void Win32WidgetSet::MoveFocus(Native& form, WPARAM wparam, LPARAM lparam) {
  HWND target = nullptr;
  if (LOWORD(lparam) != 0) {
    target = reinterpret_cast<HWND>(wparam);
  } else {
    // Tab (wparam 0) or Shift+Tab, in the core's own tab order.
    Native* current = NativeOfWindow(GetFocus());
    const auto& owner = static_cast<const TForm&>(*form.control);
    TControl* next =
        owner.FindNextControl(current != nullptr ? current->control : nullptr, wparam == 0);
    Native* next_native = next != nullptr ? FindNative(*next) : nullptr;
    if (next_native != nullptr) target = next_native->window;
  }
  if (target != nullptr && IsChild(form.window, target)) SetFocus(target);
}

void Win32WidgetSet::Paint(const Native& form) {
  PaintScope paint(form.window);
  HDC dc = paint.Dc();
  if (dc == nullptr) return;
  const HGDIOBJ old_font = SelectObject(dc, font_);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  for (const TControl* control : static_cast<const TForm&>(*form.control).Controls()) {
    if (const auto* label = dynamic_cast<const TLabel*>(control)) {
      ClipScope clip(dc, label->BoundsRect());
      int top = label->Top();
      for (std::string_view line : label->Lines()) {
        const std::wstring text = Utf8ToUtf16(line);
        TextOutW(dc, label->Left(), top, text.data(), static_cast<int>(text.size()));
        top += line_height_;
      }
    } else if (const auto* image = dynamic_cast<const TImage*>(control)) {
      const Raster* picture = image->Picture().Graphic();
      if (picture == nullptr || picture->Empty()) continue;
      // Only the rows that show are handed over, described as a top-down DIB of their own.
      const int width = std::min(picture->Width(), image->Width());
      const int height = std::min(picture->Height(), image->Height());
      if (width <= 0 || height <= 0) continue;
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = picture->Width();
      info.bmiHeader.biHeight = -height;
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      ClipScope clip(dc, image->BoundsRect());
      SetDIBitsToDevice(dc, image->Left(), image->Top(), static_cast<DWORD>(width),
                        static_cast<DWORD>(height), 0, 0, 0, static_cast<UINT>(height),
                        picture->Pixels(), &info, DIB_RGB_COLORS);
    }
  }
  SelectObject(dc, old_font);
}

bool Win32WidgetSet::PreTranslate(MSG& message) {
  if (message.hwnd == nullptr) return false;
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  Native* form = NativeOfWindow(root);
  if (form == nullptr || form->form != form->control) return false;
  if (message.message == WM_KEYDOWN && message.wParam == VK_RETURN) {
    Native* target = NativeOfWindow(message.hwnd);
    if (target != nullptr && dynamic_cast<TButton*>(target->control) != nullptr) {
      // Enter presses the focused button, as in a dialog; held down, it presses it once.
      const bool repeated = (message.lParam & (LPARAM{1} << 30)) != 0;
      if (!repeated) SendMessageW(message.hwnd, BM_CLICK, 0, 0);
      return true;
    }
  }
  return IsDialogMessageW(root, &message) != FALSE;
}

void Win32WidgetSet::Run() {
  bool input_since_idle = false;
  MSG message{};
  while (true) {
    // Once everything pending after some input is handled, redrawing included.
    if (input_since_idle && !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      input_since_idle = false;
      if (sink_ != nullptr) sink_->IdleEvent();
      continue;
    }
    const BOOL result = GetMessageW(&message, nullptr, 0, 0);
    // 0: WM_QUIT; -1 cannot happen with these arguments, but must not spin.
    if (result == 0 || result == -1) break;
    if (IsInput(message.message)) input_since_idle = true;
    if (PreTranslate(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void Win32WidgetSet::Quit() { PostQuitMessage(0); }

void Win32WidgetSet::ReleaseCapture() { ::ReleaseCapture(); }

ErrorBoxAnswer Win32WidgetSet::ShowErrorBox(std::string_view title, std::string_view text) {
  const int answer =
      MessageBoxW(main_window_, Utf8ToUtf16(text).c_str(), Utf8ToUtf16(title).c_str(),
                  MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON1);
  return answer == IDOK ? ErrorBoxAnswer::kOk : ErrorBoxAnswer::kCancel;
}

}  // namespace toolkit
