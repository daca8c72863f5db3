#pragma once

// Win32 backend: the program's native windows on Windows, through the wide (W) functions only;
// text is UTF-8 inside and UTF-16 at every call into Windows. One peer per control kind, each in
// a file of its own:
//  - forms (win32_form_peer.cpp): a top-level sizeable window whose outer corner is at the
//    form's Left/Top and whose client area is Width x Height, never centred; the caption as
//    title; the icon group "MAINICON" of the executable as its big and small icon, when there is
//    one; closing it asks the core, which decides; Tab and Shift+Tab follow the core's tab order
//  - list boxes (win32_list_box_peer.cpp): a native LISTBOX, single selection, unsorted, none
//    selected at first, lines of the core's row height; a click selects a line, and the stepping
//    keys, Enter and Space go to the core, which decides what they select
//  - buttons (win32_button_peer.cpp): a native push button, never the window's default; mouse,
//    Space and Enter click it; an ampersand in the caption is shown, not taken for an accelerator
//  - labels (win32_label_peer.cpp): drawn by the form in the system's message font, the font they
//    are measured with and the one the native controls use; transparent, each line where the
//    core placed it; the accelerator underlined as the window's keyboard cues say
//  - images (win32_image_peer.cpp): the core's raster drawn unscaled at the area's top-left
//    corner, clipped to the area
//  - the modal error box (win32_error_box_peer.cpp): MessageBoxW with OK and Cancel
// The form's window answers screen readers with an accessible object of its own
// (win32_client_accessible.cpp), in which the drawn labels and images are children beside the
// native controls; Windows' accessibility library, which serves it, is loaded from the system
// directory on first use (win32_accessibility_library.cpp).
// And here: the event loop, with one idle notification after each burst of input and no timers;
// releasing the mouse capture.
//
// Not supported: menus, owner-drawn lists, high-DPI scaling (the executable declares no DPI
// awareness, so Windows scales the whole window).

#include <map>
#include <string>
#include <string_view>

#include "toolkit/control.h"
#include "toolkit/peer/backend.h"
#include "toolkit/platform/win32/windows_api.h"

// After <windows.h>, which they need.
#include <ole2.h>
#include <oleacc.h>

namespace toolkit {

// The window procedure of forms (win32_form_peer.cpp), for the window class the backend
// registers.
LRESULT CALLBACK FormWindowProcedure(HWND window, UINT message, WPARAM wparam,
                                     LPARAM lparam) noexcept;

class Win32Backend : public Backend {
 public:
  static constexpr const wchar_t* kFormClass = L"ToolkitForm";

  Win32Backend();
  ~Win32Backend() override;

  // What the backend knows of every peer it made: the peers themselves derive from their kind's
  // peer interface and from this. A form's window keeps a pointer to its peer, so peers stay at
  // one address while their windows exist.
  class Native {
   public:
    // A drawn control is made with its name for screen readers; nobody is told of it yet.
    Native(Win32Backend& backend, TControl& control, std::string_view accessible_name = {});
    // Takes the control's window down.
    virtual ~Native();

    // Draws a control that has no window of its own; the form calls it while it paints.
    virtual void Paint(HDC) const {}
    // A notification from the control's window.
    virtual void Command(WORD) {}
    // A key pressed while the control's window has the focus, before the dialog manager sees
    // it; true when the control took it.
    virtual bool KeyDown(const MSG&) { return false; }

    // A control the form draws, as screen readers see it: a child of the form's accessible
    // object with this role and name (empty: none). Windows itself describes the controls with
    // windows of their own.
    virtual LONG AccessibleRole() const { return ROLE_SYSTEM_CLIENT; }
    const std::wstring& AccessibleName() const { return accessible_name_; }

    const TControl& Control() const { return control_; }
    // The form's top-level window or the control's child window; null for the controls the form
    // draws itself.
    HWND Window() const { return window_; }

   protected:
    // Makes the control's child window on its form's window, at the control's bounds.
    void CreateChild(const wchar_t* window_class, DWORD style, DWORD ex_style,
                     const std::wstring& text);
    void AttachWindow(HWND window);
    void DetachWindow();
    // Moves a control's window, or redraws a drawn control where it was and where it is now.
    void Place(const Rect& bounds);
    // Redraws the control's area of its form.
    void Invalidate() const;
    // The window of the control's form, once there is one.
    HWND FormWindow() const;
    // Names the drawn control for screen readers, and tells those that watch the form when the
    // name changes.
    void SetDrawnAccessibleName(std::string_view name);

    Win32Backend& backend_;
    TControl& control_;
    HWND window_ = nullptr;

   private:
    // Drawn controls: where they were last drawn, to be erased there when they move.
    Rect drawn_;
    std::wstring accessible_name_;
  };

  // Backend
  void Initialize(EventSink& sink) override;
  TextSize MeasureLine(std::string_view line) override;
  void Run() override;
  void Quit() override;
  void ReleaseCapture() override;

  // For the peers.
  EventSink* Sink() const { return sink_; }
  HINSTANCE Instance() const { return instance_; }
  HFONT Font() const { return font_; }
  // The peer's record of a control (or form) on screen, else null.
  Native* Find(const TControl& control) const;
  Native* FindByWindow(HWND window) const;
  // The window of a control (or form) on screen, else null.
  HWND WindowOf(const TControl& control) const;
  // Each program links one backend: the one the core hands to the peers' factory functions.
  static Win32Backend& Of(Backend& backend);

 private:
  void EnsureFont();
  bool PreTranslate(MSG& message);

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
  std::map<const TControl*, Native*> natives_;
  std::map<HWND, Native*> windows_;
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

// Reports an error of the backend itself where a debugger sees it: nothing may unwind through
// Windows' frames, and there is nobody else to tell.
void ReportBackendError(const char* what) noexcept;

// `text` with each ampersand doubled: what Windows draws as the text itself where it would take
// a single ampersand for an accelerator mark.
std::wstring DoubledAmpersands(std::wstring_view text);

}  // namespace toolkit
