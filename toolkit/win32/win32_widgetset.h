#pragma once

// Win32 backend: the program's native windows on Windows, through the wide (W) functions only;
// text is UTF-8 inside and UTF-16 at every call into Windows.
//
// Supports:
//  - forms: a top-level sizeable window whose outer corner is at the form's Left/Top and whose
//    client area is Width x Height, never centred; the caption as title; the icon group
//    "MAINICON" of the executable as its big and small icon, when there is one; closing it asks
//    the core, which decides
//  - list boxes: a native LISTBOX, single selection, unsorted, none selected at first, items of
//    the list's ItemHeight; selecting by mouse or keyboard is reported to the core
//  - buttons: a native push button, never the window's default; mouse, Space and Enter click it;
//    an ampersand in the caption is shown, not taken for an accelerator
//  - labels: drawn by the form in the system's message font, the font they are measured with
//    and the one the native controls use; transparent, one line height per line
//  - images: the core's raster drawn unscaled at the area's top-left corner, clipped to the area
//  - keyboard focus: the first control in tab order at first; Tab and Shift+Tab follow the
//    core's tab order
//  - the modal error box (MessageBoxW with OK and Cancel), releasing the mouse capture first
//  - the event loop, with one idle notification after each burst of input and no timers
//
// Not supported: controls other than the four above, menus, owner-drawn lists, high-DPI scaling
// (the executable declares no DPI awareness, so Windows scales the whole window).

#include <map>
#include <memory>
#include <string_view>

#include "toolkit/control.h"
#include "toolkit/platform/win32/windows_api.h"
#include "toolkit/widgetset/widgetset.h"

namespace toolkit {

class TForm;

class Win32WidgetSet : public WidgetSet {
 public:
  Win32WidgetSet();
  ~Win32WidgetSet() override;
  Win32WidgetSet(const Win32WidgetSet&) = delete;
  Win32WidgetSet& operator=(const Win32WidgetSet&) = delete;

  void Initialize(EventSink& sink) override;
  TextSize MeasureLine(std::string_view line) override;
  void ShowForm(TForm& form) override;
  void DestroyForm(TForm& form) override;
  void Update(TControl& control, Change what) override;
  void Run() override;
  void Quit() override;
  void ReleaseCapture() override;
  ErrorBoxAnswer ShowErrorBox(std::string_view title, std::string_view text) override;

 private:
  // The native side of a form or a control. A form's window keeps a pointer to its record, so
  // records stay at one address while their windows exist.
  struct Native {
    Win32WidgetSet* owner = nullptr;
    TControl* control = nullptr;
    // The form the control is on; for a form, the form itself.
    TForm* form = nullptr;
    // The form's top-level window or the control's child window; null for the controls the form
    // draws itself (labels, images).
    HWND window = nullptr;
    // Drawn controls: where they were last drawn, to be erased there when they move.
    Rect drawn;
    // Forms: the control that had the focus when the window was last deactivated.
    HWND focus = nullptr;
  };

  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam,
                                          LPARAM lparam) noexcept;
  LRESULT HandleMessage(Native& form, UINT message, WPARAM wparam, LPARAM lparam);
  void HandleCommand(WPARAM wparam, LPARAM lparam);
  void MoveFocus(Native& form, WPARAM wparam, LPARAM lparam);
  void Paint(const Native& form);
  void UpdateForm(Native& native, Change what);

  void EnsureFont();
  void CreateChild(const Native& form, Native& child, int id);
  void FillList(const Native& native);
  void Invalidate(const Native& native, const Rect& bounds);
  Native* FindNative(const TControl& control);
  Native* NativeOfWindow(HWND window);
  Native& AddNative(TControl& control, TForm& form);
  void Forget(const TForm& form);
  bool PreTranslate(MSG& message);

  EventSink* sink_ = nullptr;
  HINSTANCE instance_ = nullptr;
  bool class_registered_ = false;
  bool initialized_ = false;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  // The label font, also set on the native controls; owned unless it is the stock font.
  HFONT font_ = nullptr;
  bool font_owned_ = false;
  // Measures text in the label font.
  HDC measure_dc_ = nullptr;
  HGDIOBJ measure_dc_font_ = nullptr;
  int line_height_ = 0;
  std::map<const TControl*, std::unique_ptr<Native>> natives_;
  std::map<HWND, Native*> windows_;
  // The first form shown, while it is on screen: the error box's owner.
  HWND main_window_ = nullptr;
};

}  // namespace toolkit
