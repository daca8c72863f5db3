/*
 * Runs the toolkit without a screen. Peers register in a map keyed by their ControlPeer; simulated
 * input looks them up there and calls their callbacks. Run drains a queue of input functions and
 * reports idle to the sink after each one, while error boxes are recorded and answered from
 * scripted keys, an answerer function or a default. Initialize comes first, because both paths go
 * through the sink it stores.
 */
#include "toolkit/headless/headless_backend.h"

#include "toolkit/text/text.h"

namespace toolkit {

HeadlessPeer::HeadlessPeer(HeadlessBackend& backend, const ControlPeer& self, HeadlessPeer* form)
    : backend_(backend), self_(self), form_(form) {
  // The map holds a plain pointer, valid only until the destructor erases the entry.
  backend_.peers_[&self_] = this;
}

HeadlessPeer::~HeadlessPeer() {
  // PressKey and the Focused and Capture queries dereference these pointers, so neither may
  // outlast its peer.
  if (backend_.focused_ == this) backend_.focused_ = nullptr;
  if (backend_.capture_ == this) backend_.capture_ = nullptr;
  backend_.peers_.erase(&self_);
}

void HeadlessBackend::Initialize(EventSink& sink) { sink_ = &sink; }

TextSize HeadlessBackend::MeasureLine(std::string_view line) {
  return {static_cast<int>(CountCodePoints(line)) * kCharWidth, kLineHeight};
}

HeadlessPeer* HeadlessBackend::FindPeer(const ControlPeer* peer) const {
  auto it = peers_.find(peer);
  return it == peers_.end() ? nullptr : it->second;
}

const HeadlessBackend::Mirror* HeadlessBackend::Find(const ControlPeer* peer) const {
  const HeadlessPeer* found = FindPeer(peer);
  return found != nullptr ? &found->mirror_ : nullptr;
}

const ControlPeer* HeadlessBackend::Focused() const {
  return focused_ != nullptr ? &focused_->self_ : nullptr;
}

const ControlPeer* HeadlessBackend::Capture() const {
  return capture_ != nullptr ? &capture_->self_ : nullptr;
}

void HeadlessBackend::Run() {
  // An empty queue ends the loop instead of waiting. After Quit the remaining inputs stay queued,
  // but the current one still gets its idle notification.
  while (!quit_ && !queue_.empty()) {
    std::function<void()> input = std::move(queue_.front());
    // Popped before the call, so an input can queue more without disturbing itself.
    queue_.pop_front();
    input();
    sink_->IdleEvent();
  }
}

void HeadlessBackend::Quit() { quit_ = true; }

void HeadlessBackend::ReleaseCapture() { capture_ = nullptr; }

namespace {

// One handler shared by all backends, kept from one instance to the next.
std::function<void(const HeadlessBackend::ErrorBoxRecord&)>& UnexpectedErrorBoxHandler() {
  static std::function<void(const HeadlessBackend::ErrorBoxRecord&)> handler;
  return handler;
}

}  // namespace

void HeadlessBackend::SetUnexpectedErrorBoxHandler(
    std::function<void(const ErrorBoxRecord&)> handler) {
  UnexpectedErrorBoxHandler() = std::move(handler);
}

ErrorBoxAnswer HeadlessBackend::AskErrorBox(const ControlPeer* owner, std::string_view title,
                                            std::string_view text) {
  error_boxes_.push_back({std::string(title), std::string(text), capture_ == nullptr, owner});
  // Scripted keys or an answerer make a box expected without using up the allowance. With neither
  // and boxes_expected_ at 1, the first box lowers it to 0 and the second goes to the handler.
  bool expected = !error_box_keys_.empty() || answerer_;
  if (!expected && boxes_expected_ > 0) {
    --boxes_expected_;
    expected = true;
  }
  if (!expected && UnexpectedErrorBoxHandler()) UnexpectedErrorBoxHandler()(error_boxes_.back());
  // A real box runs a nested loop that goes idle while it waits for the user.
  sink_->IdleEvent();
  // OK has the focus at first; Tab and Shift+Tab move it between the two buttons, Enter and
  // Space press the focused one, Escape answers Cancel; other keys do nothing.
  bool ok_focused = true;
  // Tab, Enter gives Cancel; Tab, Tab, Enter gives OK. Keys after the deciding one stay for the
  // next box, and running out undecided falls through to the answerer.
  while (!error_box_keys_.empty()) {
    const Key key = error_box_keys_.front();
    error_box_keys_.pop_front();
    if (key == Key::kEscape) return ErrorBoxAnswer::kCancel;
    if (key == Key::kEnter || key == Key::kSpace) {
      return ok_focused ? ErrorBoxAnswer::kOk : ErrorBoxAnswer::kCancel;
    }
    if (key == Key::kTab || key == Key::kShiftTab) ok_focused = !ok_focused;
  }
  if (!answerer_) return ErrorBoxAnswer::kOk;
  return answerer_(error_boxes_.back().title, error_boxes_.back().text);
}

void HeadlessBackend::Click(const ControlPeer* peer) {
  HeadlessPeer* target = FindPeer(peer);
  if (target == nullptr) return;
  FocusByUser(*target);
  if (target->on_click) target->on_click();
}

void HeadlessBackend::SelectLine(const ControlPeer* list, int index) {
  HeadlessPeer* target = FindPeer(list);
  // Unlike Click, a peer without the callback does not even take the focus.
  if (target == nullptr || !target->on_select) return;
  FocusByUser(*target);
  target->on_select(index);
}

void HeadlessBackend::FocusByUser(HeadlessPeer& target) {
  if (!target.takes_focus_ || focused_ == &target) return;
  // Set before the callback, so on_focus already sees the new focus.
  focused_ = &target;
  if (target.on_focus) target.on_focus();
}

void HeadlessBackend::CloseWindow(const ControlPeer* form) {
  HeadlessPeer* target = FindPeer(form);
  if (target != nullptr && target->on_close) target->on_close();
}

void HeadlessBackend::SetCapture(const ControlPeer* peer) {
  // An unknown peer leaves the present capture in place; ReleaseCapture clears it.
  if (HeadlessPeer* target = FindPeer(peer)) capture_ = target;
}

void HeadlessBackend::PressKey(Key key) {
  if (focused_ == nullptr) return;
  // The core decides where Tab and Shift+Tab move the focus among the form's controls.
  if (key == Key::kTab || key == Key::kShiftTab) {
    // Tab goes to the form, with true meaning forward, and never reaches the focused control's
    // on_key.
    HeadlessPeer* form = focused_->form_;
    if (form != nullptr && form->on_tab) form->on_tab(key == Key::kTab);
    return;
  }
  // No button of the window is its default or cancel button: the focused control has the key.
  if (focused_->on_key) focused_->on_key(key);
}

}  // namespace toolkit
