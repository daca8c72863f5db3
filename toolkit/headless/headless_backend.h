#pragma once

// Headless backend: no display at all. Its peers keep a mirror of what a real backend would
// show, it measures text with fixed metrics, and it lets tests drive input (clicks, line
// selection, keys, closing the window) and answer the error box. Input reaches the core as on
// the real backends, each peer calling its control's events interface, and tests name a control
// by its peer.
//
// Supports: forms, list boxes, labels, buttons, images, each a peer of its own
// (headless_*_peer.cpp), made by the form's peer (headless_form_peer.h); keyboard focus, with
// Tab and Shift+Tab left to the core; the modal error box; the event loop (over queued input).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "toolkit/peer/backend.h"
#include "toolkit/peer/error_box_peer.h"
#include "toolkit/peer/form_peer.h"
#include "toolkit/peer/label_peer.h"

namespace toolkit {

class HeadlessPeer;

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
    // The peer of the form the box was shown over, if any.
    const ControlPeer* owner;
  };

  enum class Key { kTab, kShiftTab, kSpace, kEnter, kEscape, kUp, kDown, kHome, kEnd };

  // Backend
  void Initialize(EventSink& sink) override;
  TextSize MeasureLine(std::string_view line) override;
  void Run() override;
  void Quit() override;
  void ReleaseCapture() override;
  std::unique_ptr<FormPeer> CreateForm(FormEvents& events) override;
  std::unique_ptr<ErrorBoxPeer> CreateErrorBox() override;

  // Input, delivered at once, to a control named by its peer. Input to a control that is not on
  // screen (no peer) is lost, as it would be.
  void Click(const ControlPeer* peer);
  void SelectLine(const ControlPeer* list, int index);
  void PressKey(Key key);
  void CloseWindow(const ControlPeer* form);
  // A control grabs the mouse, as a button does while it is held down.
  void SetCapture(const ControlPeer* peer);

  // Input for Run: each runs in turn, followed by the loop's idle notification; Run returns once
  // Quit was called or nothing is left.
  void Post(std::function<void()> input) { queue_.push_back(std::move(input)); }

  // An error box comes up only where a test asks for it: with keys to press in it, an answerer,
  // or ExpectErrorBox. Any other box is unexpected: it is recorded, reported to the handler
  // below and answered OK.
  //
  // Keys the user presses in the next error box, which has two buttons, OK focused at first:
  // Tab and Shift+Tab move the focus, Enter and Space press the focused button, Escape answers
  // Cancel. A key that answers the box comes before the answerer.
  void PressKeyInNextErrorBox(Key key) { error_box_keys_.push_back(key); }
  // Answers error boxes, each of them expected; without one every box is answered OK.
  void SetErrorBoxAnswerer(
      std::function<ErrorBoxAnswer(const std::string& title, const std::string& text)> answerer) {
    answerer_ = std::move(answerer);
  }
  // One more error box is expected, and answered OK unless keys or the answerer say otherwise.
  void ExpectErrorBox() { ++boxes_expected_; }
  const std::vector<ErrorBoxRecord>& ErrorBoxes() const { return error_boxes_; }
  // Called for every unexpected error box of every headless backend in the process, after it is
  // recorded; the test harness fails the running test there. None by default.
  static void SetUnexpectedErrorBoxHandler(std::function<void(const ErrorBoxRecord&)> handler);

  // What the peer shows; null when there is no such peer.
  const Mirror* Find(const ControlPeer* peer) const;
  // The peers with the keyboard focus and the mouse capture, if any.
  const ControlPeer* Focused() const;
  const ControlPeer* Capture() const;
  bool QuitRequested() const { return quit_; }

  // For the peers.
  // Records the box and answers it; `owner` is the peer of the form it shows over, if any.
  ErrorBoxAnswer AskErrorBox(const ControlPeer* owner, std::string_view title,
                             std::string_view text);

 private:
  friend class HeadlessPeer;

  HeadlessPeer* FindPeer(const ControlPeer* peer) const;
  // The user's click or line selection puts the focus on `target`, where it takes it.
  void FocusByUser(HeadlessPeer& target);

  EventSink* sink_ = nullptr;
  // Every peer on screen, under the interface the core holds it by.
  std::map<const ControlPeer*, HeadlessPeer*> peers_;
  HeadlessPeer* focused_ = nullptr;
  HeadlessPeer* capture_ = nullptr;
  std::deque<std::function<void()>> queue_;
  std::function<ErrorBoxAnswer(const std::string&, const std::string&)> answerer_;
  std::vector<ErrorBoxRecord> error_boxes_;
  std::deque<Key> error_box_keys_;
  int boxes_expected_ = 0;
  bool quit_ = false;
};

// What every headless peer shares: the mirror of what it was told to show and what it does with
// input. The peers (headless_*_peer.cpp) derive from their kind's peer interface and from this.
class HeadlessPeer {
 public:
  HeadlessPeer(const HeadlessPeer&) = delete;
  HeadlessPeer& operator=(const HeadlessPeer&) = delete;
  ~HeadlessPeer();

  // A mouse click on the control.
  std::function<void()> on_click;
  // The user selected line `index` of a list.
  std::function<void(int index)> on_select;
  // A key pressed while the control has the focus.
  std::function<void(HeadlessBackend::Key)> on_key;
  // The user asked to close a window.
  std::function<void()> on_close;
  // Tab (`forward`) or Shift+Tab pressed in a window.
  std::function<void(bool forward)> on_tab;
  // The user put the focus on the control.
  std::function<void()> on_focus;

 protected:
  // `self` is the peer as the core holds it; `form` is the peer of the control's form (null for
  // a form).
  HeadlessPeer(HeadlessBackend& backend, const ControlPeer& self, HeadlessPeer* form);

  // Gives the peer the keyboard focus; a click does too, where `takes_focus_` says so.
  void TakeFocus() { backend_.focused_ = this; }

  HeadlessBackend& backend_;
  HeadlessBackend::Mirror mirror_;
  // Whether a click gives the control the focus.
  bool takes_focus_ = false;

 private:
  friend class HeadlessBackend;

  const ControlPeer& self_;
  HeadlessPeer* form_;
};

}  // namespace toolkit
