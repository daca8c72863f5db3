#pragma once

// Headless backend: no display at all. Its peers keep a mirror of what a real backend would
// show, it measures text with fixed metrics, and it lets tests drive input (clicks, line
// selection, keys, closing the window) and answer the error box. Input reaches the core through
// the same event sink as on the real backends.
//
// Supports: forms, list boxes, labels, buttons, images, each a peer of its own
// (headless_*_peer.cpp); keyboard focus and tab order; the modal error box; the event loop (over
// queued input).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/peer/backend.h"
#include "toolkit/peer/error_box_peer.h"
#include "toolkit/peer/label_peer.h"

namespace toolkit {

class TListBox;

class HeadlessBackend : public Backend {
 public:
  // Every code point is this wide, every line this high.
  static constexpr int kCharWidth = 7;
  static constexpr int kLineHeight = 15;

  // What the screen shows of one control, as its peer was last told.
  struct Mirror {
    Rect bounds;
    // A form's or a button's caption.
    std::string text;
    // A label's lines.
    std::vector<LabelLine> lines;
    // A label's or an image's name for assistive technologies.
    std::string accessible_name;
    std::vector<std::string> items;
    int item_index = -1;
    int row_height = 0;
    bool has_picture = false;
    int picture_width = 0;
    int picture_height = 0;
    std::vector<std::uint8_t> picture_pixels;
  };

  struct ErrorBoxRecord {
    std::string title;
    std::string text;
    // Whether no control held the mouse capture when the box came up.
    bool capture_released;
    // The form the box was shown over, if any.
    const TForm* owner;
  };

  enum class Key { kTab, kShiftTab, kSpace, kEnter, kEscape, kUp, kDown, kHome, kEnd };

  // What the backend knows of every peer it made: its mirror and what it does with input. The
  // peers themselves live in headless_*_peer.cpp, each deriving from its kind's peer interface
  // and from this.
  class Native {
   public:
    ~Native();

    // A mouse click on the control.
    std::function<void()> on_click;
    // A key pressed while the control has the focus.
    std::function<void(Key)> on_key;

   protected:
    Native(HeadlessBackend& backend, TControl& control);

    HeadlessBackend& backend_;
    const TControl& control_;
    Mirror& mirror_;
  };

  // Backend
  void Initialize(EventSink& sink) override;
  TextSize MeasureLine(std::string_view line) override;
  void Run() override;
  void Quit() override;
  void ReleaseCapture() override;

  // Input, delivered at once. Input to a control that is not on screen is lost, as it would be.
  void Click(TControl& control);
  void SelectLine(TListBox& list, int index);
  void PressKey(Key key);
  void CloseWindow(TForm& form);
  // A control grabs the mouse, as a button does while it is held down.
  void SetCapture(TControl& control);

  // Input for Run: each runs in turn, followed by the loop's idle notification; Run returns once
  // Quit was called or nothing is left.
  void Post(std::function<void()> input) { queue_.push_back(std::move(input)); }

  // Keys the user presses in the next error box, which has two buttons, OK focused at first:
  // Tab and Shift+Tab move the focus, Enter and Space press the focused button, Escape answers
  // Cancel. A key that answers the box comes before the answerer.
  void PressKeyInNextErrorBox(Key key) { error_box_keys_.push_back(key); }
  // Answers error boxes; without one every box is answered OK.
  void SetErrorBoxAnswerer(
      std::function<ErrorBoxAnswer(const std::string& title, const std::string& text)> answerer) {
    answerer_ = std::move(answerer);
  }
  const std::vector<ErrorBoxRecord>& ErrorBoxes() const { return error_boxes_; }

  // Null when the control is not on screen.
  const Mirror* Find(const TControl& control) const;
  const TControl* Focused() const { return focused_; }
  const TControl* Capture() const { return capture_; }
  bool QuitRequested() const { return quit_; }

  // For the peers.
  EventSink* Sink() const { return sink_; }
  void SetFocus(const TControl* control) { focused_ = control; }
  // Records the box and answers it; `owner` is the form it shows over, if that is on screen.
  ErrorBoxAnswer AskErrorBox(const TForm* owner, std::string_view title, std::string_view text);
  // Each program links one backend: the one the core hands to the peers' factory functions.
  static HeadlessBackend& Of(Backend& backend);

 private:
  Native* FindNative(const TControl& control) const;

  EventSink* sink_ = nullptr;
  std::map<const TControl*, Mirror> mirrors_;
  std::map<const TControl*, Native*> natives_;
  const TControl* focused_ = nullptr;
  const TControl* capture_ = nullptr;
  std::deque<std::function<void()>> queue_;
  std::function<ErrorBoxAnswer(const std::string&, const std::string&)> answerer_;
  std::vector<ErrorBoxRecord> error_boxes_;
  std::deque<Key> error_box_keys_;
  bool quit_ = false;
};

}  // namespace toolkit
