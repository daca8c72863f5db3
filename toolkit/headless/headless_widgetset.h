#pragma once

// Headless backend: no display at all. It keeps a mirror of what a real backend would show,
// measures text with fixed metrics, and lets tests drive input (clicks, line selection, keys,
// closing the window) and answer the error box. Input reaches the core through the same event
// sink as on the real backends.
//
// Supports: forms, list boxes, labels, buttons, images; keyboard focus and tab order; the
// modal error box; the event loop (over queued input).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/widgetset/widgetset.h"

namespace toolkit {

class HeadlessWidgetSet : public WidgetSet {
 public:
  // Every code point is this wide, every line this high.
  static constexpr int kCharWidth = 7;
  static constexpr int kLineHeight = 15;

  // What the screen shows of one control, as the backend was last told.
  struct Mirror {
    Rect bounds;
    std::string text;
    std::vector<std::string> items;
    int item_index = -1;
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
  };

  enum class Key { kTab, kShiftTab, kSpace, kEnter, kEscape, kUp, kDown };

  // WidgetSet
  void Initialize(EventSink& sink) override;
  TextSize MeasureLine(std::string_view line) override;
  void ShowForm(TForm& form) override;
  void DestroyForm(TForm& form) override;
  void Update(TControl& control, Change what) override;
  void Run() override;
  void Quit() override;
  void ReleaseCapture() override;
  ErrorBoxAnswer ShowErrorBox(std::string_view title, std::string_view text) override;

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

 private:
  void Mirrored(TControl& control);
  bool OnScreen(const TControl& control) const { return mirrors_.contains(&control); }

  EventSink* sink_ = nullptr;
  std::map<const TControl*, Mirror> mirrors_;
  TControl* focused_ = nullptr;
  TControl* capture_ = nullptr;
  std::deque<std::function<void()>> queue_;
  std::function<ErrorBoxAnswer(const std::string&, const std::string&)> answerer_;
  std::vector<ErrorBoxRecord> error_boxes_;
  bool quit_ = false;
};

}  // namespace toolkit
