#include "toolkit/headless/headless_backend.h"

#include "toolkit/form.h"
#include "toolkit/list_box.h"
#include "toolkit/text/text.h"

namespace toolkit {

HeadlessBackend::Native::Native(HeadlessBackend& backend, TControl& control)
    : backend_(backend), control_(control), mirror_(backend.mirrors_[&control]) {
  mirror_.bounds = control.BoundsRect();
  backend_.natives_[&control] = this;
}

HeadlessBackend::Native::~Native() {
  if (backend_.focused_ == &control_) backend_.focused_ = nullptr;
  if (backend_.capture_ == &control_) backend_.capture_ = nullptr;
  backend_.natives_.erase(&control_);
  backend_.mirrors_.erase(&control_);
}

HeadlessBackend& HeadlessBackend::Of(Backend& backend) {
  return static_cast<HeadlessBackend&>(backend);
}

void HeadlessBackend::Initialize(EventSink& sink) { sink_ = &sink; }

TextSize HeadlessBackend::MeasureLine(std::string_view line) {
  return {static_cast<int>(CountCodePoints(line)) * kCharWidth, kLineHeight};
}

const HeadlessBackend::Mirror* HeadlessBackend::Find(const TControl& control) const {
  auto it = mirrors_.find(&control);
  return it == mirrors_.end() ? nullptr : &it->second;
}

HeadlessBackend::Native* HeadlessBackend::FindNative(const TControl& control) const {
  auto it = natives_.find(&control);
  return it == natives_.end() ? nullptr : it->second;
}

void HeadlessBackend::Run() {
  while (!quit_ && !queue_.empty()) {
    std::function<void()> input = std::move(queue_.front());
    queue_.pop_front();
    input();
    if (sink_ != nullptr) sink_->IdleEvent();
  }
}

void HeadlessBackend::Quit() { quit_ = true; }

void HeadlessBackend::ReleaseCapture() { capture_ = nullptr; }

ErrorBoxAnswer HeadlessBackend::AskErrorBox(const TForm* owner, std::string_view title,
                                            std::string_view text) {
  error_boxes_.push_back({std::string(title), std::string(text), capture_ == nullptr, owner});
  // A real box runs a nested loop that goes idle while it waits for the user.
  if (sink_ != nullptr) sink_->IdleEvent();
  // OK has the focus at first; Tab and Shift+Tab move it between the two buttons, Enter and
  // Space press the focused one, Escape answers Cancel; other keys do nothing.
  bool ok_focused = true;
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

void HeadlessBackend::Click(TControl& control) {
  Native* native = FindNative(control);
  if (native == nullptr || sink_ == nullptr) return;
  if (control.TabStop()) focused_ = &control;
  if (native->on_click) native->on_click();
}

void HeadlessBackend::SelectLine(TListBox& list, int index) {
  if (FindNative(list) == nullptr || sink_ == nullptr) return;
  focused_ = &list;
  sink_->SelectEvent(list, index);
}

void HeadlessBackend::CloseWindow(TForm& form) {
  if (FindNative(form) != nullptr && sink_ != nullptr) sink_->CloseEvent(form);
}

void HeadlessBackend::SetCapture(TControl& control) {
  if (FindNative(control) != nullptr) capture_ = &control;
}

void HeadlessBackend::PressKey(Key key) {
  if (focused_ == nullptr || sink_ == nullptr) return;
  const TControl* control = focused_;
  if (key == Key::kTab || key == Key::kShiftTab) {
    if (const TForm* form = control->Parent()) {
      focused_ = form->FindNextControl(control, key == Key::kTab);
    }
    return;
  }
  // No button of the window is its default or cancel button: the focused control has the key.
  Native* native = FindNative(*control);
  if (native != nullptr && native->on_key) native->on_key(key);
}

}  // namespace toolkit
