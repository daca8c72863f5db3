#pragma once

#include <memory>
#include <string_view>

namespace toolkit {

class TControl;
class TForm;
class TListBox;

// What changed in a control, so that a backend redraws or re-reads only that.
enum class Change {
  kBounds,     // Left, Top, Width, Height
  kText,       // Caption
  kItems,      // the lines of a list box (its selection was reset with them)
  kItemIndex,  // the selected line of a list box
  kPicture,    // the picture of an image
};

enum class ErrorBoxAnswer { kOk, kCancel };

struct TextSize {
  int width = 0;
  int height = 0;
};

// What a backend reports back. Implemented by the application, which is the one place where
// events reach handlers and where errors escaping them are caught.
class EventSink {
 public:
  // The user pressed a button (mouse or keyboard).
  virtual void ClickEvent(TControl& control) = 0;
  // The user selected a line of a list box (-1: none).
  virtual void SelectEvent(TListBox& list, int index) = 0;
  // The user asked to close a window.
  virtual void CloseEvent(TForm& form) = 0;
  // The event loop has handled everything that was pending.
  virtual void IdleEvent() = 0;

 protected:
  ~EventSink() = default;
};

// The one interface a backend implements. The core owns every control's state; a backend
// creates native windows mirroring it, keeps them in step through Update, and reports input
// through the EventSink.
class WidgetSet {
 public:
  virtual ~WidgetSet() = default;

  // Starts the windowing layer. Input is reported to `sink` from then on.
  virtual void Initialize(EventSink& sink) = 0;

  // Size of one line of text in the default font of labels.
  virtual TextSize MeasureLine(std::string_view line) = 0;

  // Creates the native window of `form` and of its controls, and shows it with the keyboard
  // focus on the form's first control in tab order.
  virtual void ShowForm(TForm& form) = 0;
  // Destroys the native window of `form`; called before the form itself goes.
  virtual void DestroyForm(TForm& form) = 0;
  // Mirrors a change of a control's (or a form's) state on screen.
  virtual void Update(TControl& control, Change what) = 0;

  // Runs the event loop until Quit is called.
  virtual void Run() = 0;
  virtual void Quit() = 0;

  // Releases any mouse grab a control holds.
  virtual void ReleaseCapture() = 0;
  // Shows a modal box with the error icon, OK (the default) and Cancel. Escape and closing the
  // box answer Cancel. `text` is shown literally.
  virtual ErrorBoxAnswer ShowErrorBox(std::string_view title, std::string_view text) = 0;
};

// Made by the backend the program is built with.
std::unique_ptr<WidgetSet> CreateWidgetSet();

}  // namespace toolkit
