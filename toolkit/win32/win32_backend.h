#pragma once

// Win32 backend: the program's native windows on Windows, through the wide (W) functions only;
// text is UTF-8 inside and UTF-16 at every call into Windows. One peer per control kind, each in
// a file of its own (win32_*_peer.cpp), made by the form's peer (win32_form_peer.h); the form's
// window answers screen readers with an accessible object of its own (win32_client_accessible.cpp),
// served by Windows' accessibility library, loaded from the system directory on first use
// (win32_accessibility_library.cpp). And here: the event loop, with one idle notification after
// each burst of input and no timers; releasing the mouse capture.
//
// Not supported: menus, owner-drawn lists, high-DPI scaling (the executable declares no DPI
// awareness, so Windows scales the whole window).

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/geometry.h"
#include "toolkit/peer/backend.h"
#include "toolkit/peer/form_peer.h"
#include "toolkit/platform/win32/windows_api.h"

// After <windows.h>, which they need.
#include <ole2.h>
#include <oleacc.h>

namespace toolkit {

class ControlPeer;
class Win32Peer;

// The window procedure of forms (win32_form_peer.cpp), for the window class the backend
// registers.
LRESULT CALLBACK FormWindowProcedure(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam) noexcept;

class Win32Backend : public Backend {
 public:
  static constexpr const wchar_t* kFormClass = L"ToolkitForm";

  Win32Backend();
  ~Win32Backend() override;

  // Backend
  void Initialize(EventSink& sink) override;
  TextSize MeasureLine(std::string_view line) override;
  void Run() override;
  void Quit() override;
  void ReleaseCapture() override;
  std::unique_ptr<FormPeer> CreateForm(FormEvents& events) override;
  std::unique_ptr<ErrorBoxPeer> CreateErrorBox() override;

  // For the peers.
  HINSTANCE Instance() const { return instance_; }
  HFONT Font() const { return font_; }
  // The peer whose window `window` is, else null.
  Win32Peer* FindByWindow(HWND window) const;

 private:
  friend class Win32Peer;

  void EnsureFont();
  bool PreTranslate(MSG& message);
  // Reports a move of the keyboard focus that input made to the control it went to.
  void ReportFocusMove();

  EventSink* sink_ = nullptr;
  HINSTANCE instance_ = nullptr;
  bool class_registered_ = false;
  bool initialized_ = false;
  // The thread's COM apartment, which carries the accessible objects to screen readers.
  bool com_initialized_ = false;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  // The label font, also set on the native controls; owned unless it is the stock font.
  HFONT font_ = nullptr;
  bool font_owned_ = false;
  // Measures text in the label font.
  HDC measure_dc_ = nullptr;
  HGDIOBJ measure_dc_font_ = nullptr;
  int line_height_ = 0;
  // Control identifiers start above IDOK, IDCANCEL and the other dialog answers, which the
  // dialog manager sends on Enter and Escape.
  int next_control_id_ = 100;
  std::map<HWND, Win32Peer*> windows_;
  // The window that had the keyboard focus after the last input was handled.
  HWND last_focus_ = nullptr;
};

// What every Win32 peer shares: its window, or for a control the form draws, its place and its
// name for screen readers. The peers derive from their kind's peer interface and from this. A
// form's window keeps a pointer to its peer, so peers stay at one address while their windows
// exist.
class Win32Peer {
 public:
  // `self` is the peer as the core holds it; `form` is the peer of the control's form (null for
  // a form).
  Win32Peer(Win32Backend& backend, const ControlPeer& self, Win32Peer* form);
  Win32Peer(const Win32Peer&) = delete;
  Win32Peer& operator=(const Win32Peer&) = delete;
  // Takes the control's window down.
  virtual ~Win32Peer();

  // Draws a control that has no window of its own; the form calls it while it paints.
  virtual void Paint(HDC) const {}
  // A notification from the control's window.
  virtual void Command(WORD) {}
  // A key pressed while the control's window has the focus, before the dialog manager sees
  // it; true when the control took it.
  virtual bool KeyDown(const MSG&) { return false; }
  // Input put the keyboard focus on the control's window; controls that take it report it.
  virtual void FocusTakenByUser() {}

  // A control the form draws, as screen readers see it: a child of the form's accessible
  // object with this role and name (empty: none). Windows itself describes the controls with
  // windows of their own.
  virtual LONG AccessibleRole() const { return ROLE_SYSTEM_CLIENT; }
  const std::wstring& AccessibleName() const { return accessible_name_; }

  Win32Backend& MadeBy() const { return backend_; }
  const ControlPeer& Self() const { return self_; }
  bool IsForm() const { return form_ == nullptr; }
  // The form's top-level window or the control's child window; null for the controls the form
  // draws itself.
  HWND Window() const { return window_; }
  // A control's place on its form's client area, as the core last set it.
  const Rect& Bounds() const { return bounds_; }
  // A form's controls on screen, in the order of the form's controls.
  const std::vector<Win32Peer*>& Children() const { return children_; }

 protected:
  // Makes the control's child window on its form's window; the core places it.
  void CreateChild(const wchar_t* window_class, DWORD style, DWORD ex_style);
  void AttachWindow(HWND window);
  void DetachWindow();
  // Moves a control's window, or redraws a drawn control where it was and where it is now.
  void Place(const Rect& bounds);
  // Redraws the control's area of its form.
  void Invalidate() const;
  // The window of the control's form.
  HWND FormWindow() const;
  // Names the drawn control for screen readers, and tells those that watch the form when the
  // name changes.
  void SetDrawnAccessibleName(std::string_view name);
  // The keyboard focus, for controls with a window.
  void GiveFocus() const;

  Win32Backend& backend_;
  HWND window_ = nullptr;

 private:
  const ControlPeer& self_;
  Win32Peer* form_;
  Rect bounds_;
  std::wstring accessible_name_;
  std::vector<Win32Peer*> children_;
};

// Draws within `bounds` only, leaving the device context as it was.
class ClipScope {
 public:
  ClipScope(HDC dc, const Rect& bounds) : dc_(dc), saved_(SaveDC(dc)) {
    IntersectClipRect(dc_, bounds.left, bounds.top, bounds.Right(), bounds.Bottom());
  }
  ~ClipScope() { RestoreDC(dc_, saved_); }
  ClipScope(const ClipScope&) = delete;
  ClipScope& operator=(const ClipScope&) = delete;

 private:
  HDC dc_;
  int saved_;
};

// Reports an error of the backend itself where a debugger sees it: nothing may unwind through
// Windows' frames, and there is nobody else to tell.
void ReportBackendError(const char* what) noexcept;

// `text` with each ampersand doubled: what Windows draws as the text itself where it would take
// a single ampersand for an accelerator mark.
std::wstring DoubledAmpersands(std::wstring_view text);

}  // namespace toolkit
