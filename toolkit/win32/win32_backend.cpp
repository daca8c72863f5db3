/*
 * Runs the window layer: it sets up the window class, font and COM, pumps messages, and gives
 * peers their shared handling of windows, redrawing and focus. Initialize must come before Run,
 * which reports idle moments to the sink stored there. The map windows_ ties the two classes
 * together: peers enter and remove their windows, and the loop uses it to find the peer a key or a
 * focus move belongs to. Controls without a window go through their form's window instead, which
 * is invalidated where they stand.
 */
#include "toolkit/win32/win32_backend.h"

#include <cstddef>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/exception.h"
#include "toolkit/platform/win32/utf16.h"

// After <windows.h>, which it needs.
#include <commctrl.h>

namespace toolkit {

namespace {

using win32::Utf8ToUtf16;

// Decides which messages lead to an idle notification later. Mouse messages on title bars and
// borders and system commands count; painting and timers do not.
bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK) || message == WM_SYSCOMMAND;
}

// Loaded without LR_SHARED, so the icon belongs to the backend, whose destructor destroys it.
HICON LoadMainIcon(HINSTANCE instance, int size_metric_x, int size_metric_y) {
  return static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                       GetSystemMetrics(size_metric_x),
                                       GetSystemMetrics(size_metric_y), LR_DEFAULTCOLOR));
}

}  // namespace

// The conversion allocates and may throw, which would end the program in a noexcept function; the
// fallback is a literal that needs no memory.
void ReportBackendError(const char* what) noexcept {
  try {
    OutputDebugStringW((L"toolkit: " + Utf8ToUtf16(what) + L"\n").c_str());
  } catch (...) {
    OutputDebugStringW(L"toolkit: error in the window procedure\n");
  }
}

std::wstring DoubledAmpersands(std::wstring_view text) {
  std::wstring shown;
  shown.reserve(text.size());
  for (wchar_t c : text) {
    shown += c;
    if (c == L'&') shown += L'&';
  }
  return shown;
}

// A control joins its form's list as it is built, and its position there becomes its child number
// for screen readers.
Win32Peer::Win32Peer(Win32Backend& backend, const ControlPeer& self, Win32Peer* form)
    : backend_(backend), self_(self), form_(form) {
  if (form_ != nullptr) form_->children_.push_back(this);
}

Win32Peer::~Win32Peer() {
  if (window_ != nullptr) {
    HWND window = window_;
    // Detached first, so that FindByWindow no longer returns this peer while DestroyWindow sends
    // its messages. Detaching clears window_, hence the local copy of the handle.
    DetachWindow();
    DestroyWindow(window);
  } else if (form_ != nullptr) {
    // A drawn control leaves nothing behind.
    Invalidate();
  }
  // The form's peer is still used here, so it must outlive the peers of its controls.
  if (form_ != nullptr) std::erase(form_->children_, this);
}

void Win32Peer::AttachWindow(HWND window) {
  window_ = window;
  backend_.windows_[window] = this;
}

void Win32Peer::DetachWindow() {
  if (window_ != nullptr) backend_.windows_.erase(window_);
  window_ = nullptr;
}

// The window starts with no size until Place moves it. WS_TABSTOP lets the dialog manager reach it
// with Tab.
void Win32Peer::CreateChild(const wchar_t* window_class, DWORD style, DWORD ex_style) {
  HWND form_window = FormWindow();
  if (form_window == nullptr) throw Exception("A control's window needs its form's window");
  HWND window = CreateWindowExW(
      ex_style, window_class, L"", style | WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0,
      form_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(backend_.next_control_id_++)),
      backend_.instance_, nullptr);
  if (window == nullptr) throw Exception("Unable to create a control's window");
  AttachWindow(window);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(backend_.font_), FALSE);
}

void Win32Peer::Place(const Rect& bounds) {
  if (window_ != nullptr) {
    bounds_ = bounds;
    MoveWindow(window_, bounds.left, bounds.top, bounds.width, bounds.height, TRUE);
    return;
  }
  // Invalidated once with the old bounds and once with the new: the first call clears the place
  // the control leaves, the second draws it where it goes.
  Invalidate();
  bounds_ = bounds;
  Invalidate();
}

HWND Win32Peer::FormWindow() const { return form_ != nullptr ? form_->window_ : nullptr; }

void Win32Peer::SetDrawnAccessibleName(std::string_view name) {
  std::wstring changed = Utf8ToUtf16(name);
  if (changed == accessible_name_) return;
  accessible_name_ = std::move(changed);
  // Nobody watches a window that is not on screen yet.
  HWND form_window = FormWindow();
  if (form_window == nullptr || !IsWindowVisible(form_window)) return;
  const std::vector<Win32Peer*>& children = form_->children_;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (children[i] == this) {
      // Child numbers start at 1, because 0 means the form's client area itself: the control at
      // index 2 is child 3.
      NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, form_window, OBJID_CLIENT, static_cast<LONG>(i + 1));
      return;
    }
  }
}

void Win32Peer::Invalidate() const {
  HWND form_window = FormWindow();
  if (form_window == nullptr) return;
  const RECT rect{bounds_.left, bounds_.top, bounds_.Right(), bounds_.Bottom()};
  InvalidateRect(form_window, &rect, TRUE);
}

void Win32Peer::GiveFocus() const {
  if (window_ != nullptr) SetFocus(window_);
}

Win32Backend::Win32Backend() : instance_(GetModuleHandleW(nullptr)) {}

Win32Backend::~Win32Backend() {
  // The class goes before the icons it refers to.
  if (class_registered_) UnregisterClassW(kFormClass, instance_);
  if (big_icon_ != nullptr) DestroyIcon(big_icon_);
  if (small_icon_ != nullptr) DestroyIcon(small_icon_);
  if (measure_dc_ != nullptr) {
    // Puts back the font the device context came with, since a font must not be deleted while it
    // is selected into one.
    SelectObject(measure_dc_, measure_dc_font_);
    DeleteDC(measure_dc_);
  }
  if (font_owned_) DeleteObject(font_);
  // Only a successful CoInitializeEx may be balanced by this call.
  if (com_initialized_) CoUninitialize();
}

// The setup is done once; a later call only replaces the sink.
void Win32Backend::Initialize(EventSink& sink) {
  if (!initialized_) {
    // A single-threaded apartment: COM delivers screen readers' calls to the form's accessible
    // object through this thread's message loop. A thread already in another apartment keeps it.
    com_initialized_ =
        SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));

    // The visual styles themselves come with the manifest; without it the classic controls
    // remain, so a failure here is no reason to stop.
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // An executable without the icon group simply has no icon of its own.
    big_icon_ = LoadMainIcon(instance_, SM_CXICON, SM_CYICON);
    small_icon_ = LoadMainIcon(instance_, SM_CXSMICON, SM_CYSMICON);

    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = &FormWindowProcedure;
    window_class.hInstance = instance_;
    window_class.hIcon = big_icon_;
    window_class.hIconSm = small_icon_;
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // The colour of dialogs, which buttons and labels are made to stand on.
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    window_class.lpszClassName = kFormClass;
    if (RegisterClassExW(&window_class) != 0) {
      // Stays false when the class already existed, so the destructor unregisters only what this
      // backend registered.
      class_registered_ = true;
    } else if (GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
      throw Exception("Unable to register the window class");
    }
    EnsureFont();
    initialized_ = true;
  }
  sink_ = &sink;
}

void Win32Backend::EnsureFont() {
  // The device context is stored last and so marks the work as complete. If creating it fails, the
  // font is kept and the next call tries only the rest.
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

// Makes the font itself if need be, so text can be measured before Initialize.
TextSize Win32Backend::MeasureLine(std::string_view line) {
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

Win32Peer* Win32Backend::FindByWindow(HWND window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second;
}

// Returns true when the message has been dealt with and must not be dispatched again. The focused
// control sees a key before the dialog manager does, which lets a button take Enter for itself.
bool Win32Backend::PreTranslate(MSG& message) {
  // Messages posted to the thread have no window, and so no form to look for.
  if (message.hwnd == nullptr) return false;
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  Win32Peer* form = FindByWindow(root);
  if (form == nullptr || !form->IsForm()) return false;
  if (message.message == WM_KEYDOWN) {
    Win32Peer* target = FindByWindow(message.hwnd);
    if (target != nullptr && target != form && target->KeyDown(message)) return true;
  }
  return IsDialogMessageW(root, &message) != FALSE;
}

void Win32Backend::Run() {
  bool input_since_idle = false;
  MSG message{};
  while (true) {
    // Once everything pending after some input is handled, redrawing included.
    if (input_since_idle && !PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE)) {
      // Cleared before the call, so a burst of input gives one notification and the loop then
      // blocks in GetMessageW.
      input_since_idle = false;
      sink_->IdleEvent();
      continue;
    }
    const BOOL result = GetMessageW(&message, nullptr, 0, 0);
    // 0: WM_QUIT; -1 cannot happen with these arguments, but must not spin.
    if (result == 0 || result == -1) break;
    const bool input = IsInput(message.message);
    if (input) input_since_idle = true;
    if (!PreTranslate(message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    // A click, or the dialog manager's own keys, may have moved the focus.
    if (input) ReportFocusMove();
  }
}

// Compares the focus with the one seen after the last input, so a control is told once per move. A
// window without a peer is remembered, but nobody is told.
void Win32Backend::ReportFocusMove() {
  HWND focus = GetFocus();
  if (focus == last_focus_) return;
  last_focus_ = focus;
  if (Win32Peer* peer = FindByWindow(focus)) peer->FocusTakenByUser();
}

// Run leaves its loop when GetMessageW meets the WM_QUIT this posts, not at once.
void Win32Backend::Quit() { PostQuitMessage(0); }

// The leading :: picks the Windows function; without it the method would call itself.
void Win32Backend::ReleaseCapture() { ::ReleaseCapture(); }

}  // namespace toolkit
