/*
 * Simulates a screen by keeping a Mirror for each shown control, filled from the control itself.
 * ShowForm creates the mirrors, Update refreshes them and DestroyForm drops them; having a mirror
 * is what counts as being on screen. Simulated input moves the focus where needed and then goes to
 * the event sink, so it is lost until Initialize has supplied one. Run works through queued input
 * until Quit is called or the queue is empty.
 */
#include "toolkit/headless/headless_widgetset.h"

#include <cstring>

#include "toolkit/button.h"
#include "toolkit/exception.h"
#include "toolkit/form.h"
#include "toolkit/image.h"
#include "toolkit/label.h"
#include "toolkit/list_box.h"
#include "toolkit/text/text.h"

namespace toolkit {

void HeadlessWidgetSet::Initialize(EventSink& sink) { sink_ = &sink; }

TextSize HeadlessWidgetSet::MeasureLine(std::string_view line) {
  // Five code points measure 35 by 15, however many bytes they take.
  return {static_cast<int>(CountCodePoints(line)) * kCharWidth, kLineHeight};
}

void HeadlessWidgetSet::ShowForm(TForm& form) {
  Mirrored(form);
  for (TControl* control : form.Controls()) Mirrored(*control);
  focused_ = form.FindNextControl(nullptr, true);
}

void HeadlessWidgetSet::DestroyForm(TForm& form) {
  // Focus and capture are raw pointers, so they are cleared where they point to one of the form's
  // controls.
  for (TControl* control : form.Controls()) {
    if (focused_ == control) focused_ = nullptr;
    if (capture_ == control) capture_ = nullptr;
    mirrors_.erase(control);
  }
  mirrors_.erase(&form);
}

void HeadlessWidgetSet::Update(TControl& control, Change) {
  // A change made before the form is shown is skipped; ShowForm reads the control's state afresh.
  if (OnScreen(control)) Mirrored(control);
}

void HeadlessWidgetSet::Mirrored(TControl& control) {
  // Creates the entry on first use, which puts the control on screen; hence the check in Update.
  Mirror& mirror = mirrors_[&control];
  mirror.bounds = control.BoundsRect();
  if (const auto* form = dynamic_cast<const TForm*>(&control)) mirror.text = form->Caption();
  if (const auto* label = dynamic_cast<const TLabel*>(&control)) mirror.text = label->Caption();
  if (const auto* button = dynamic_cast<const TButton*>(&control)) mirror.text = button->Caption();
  if (const auto* list = dynamic_cast<const TListBox*>(&control)) {
    mirror.items = list->Items();
    mirror.item_index = list->ItemIndex();
  }
  if (const auto* image = dynamic_cast<const TImage*>(&control)) {
    const Raster* picture = image->Picture().Graphic();
    mirror.has_picture = picture != nullptr;
    mirror.picture_width = picture != nullptr ? picture->Width() : 0;
    mirror.picture_height = picture != nullptr ? picture->Height() : 0;
    mirror.picture_pixels.clear();
    if (picture != nullptr && !picture->Empty()) {
      const std::uint8_t* pixels = picture->Pixels();
      mirror.picture_pixels.assign(pixels,
                                   pixels + picture->Stride() * std::size_t(picture->Height()));
    }
  }
}

const HeadlessWidgetSet::Mirror* HeadlessWidgetSet::Find(const TControl& control) const {
  auto it = mirrors_.find(&control);
  return it == mirrors_.end() ? nullptr : &it->second;
}

void HeadlessWidgetSet::Run() {
  while (!quit_ && !queue_.empty()) {
    // Taken off the queue before it runs, so the input may itself Post more.
    std::function<void()> input = std::move(queue_.front());
    queue_.pop_front();
    input();
    if (sink_ != nullptr) sink_->IdleEvent();
  }
}

// Nothing resets the flag, so a later Run returns at once.
void HeadlessWidgetSet::Quit() { quit_ = true; }

void HeadlessWidgetSet::ReleaseCapture() { capture_ = nullptr; }

ErrorBoxAnswer HeadlessWidgetSet::ShowErrorBox(std::string_view title, std::string_view text) {
  error_boxes_.push_back({std::string(title), std::string(text), capture_ == nullptr});
  // A real box runs a nested loop that goes idle while it waits for the user.
  if (sink_ != nullptr) sink_->IdleEvent();
  if (!answerer_) return ErrorBoxAnswer::kOk;
  return answerer_(error_boxes_.back().title, error_boxes_.back().text);
}

void HeadlessWidgetSet::Click(TControl& control) {
  if (!OnScreen(control) || sink_ == nullptr) return;
  // The focus moves first, so whatever handles the click already sees the new one.
  if (control.TabStop()) focused_ = &control;
  sink_->ClickEvent(control);
}

void HeadlessWidgetSet::SelectLine(TListBox& list, int index) {
  if (!OnScreen(list) || sink_ == nullptr) return;
  focused_ = &list;
  sink_->SelectEvent(list, index);
}

void HeadlessWidgetSet::CloseWindow(TForm& form) {
  if (OnScreen(form) && sink_ != nullptr) sink_->CloseEvent(form);
}

void HeadlessWidgetSet::SetCapture(TControl& control) {
  if (OnScreen(control)) capture_ = &control;
}

void HeadlessWidgetSet::PressKey(Key key) {
  if (focused_ == nullptr || sink_ == nullptr) return;
  TControl* control = focused_;
  TForm* form = control->Parent();
  switch (key) {
    case Key::kTab:
    case Key::kShiftTab:
      if (form != nullptr) focused_ = form->FindNextControl(control, key == Key::kTab);
      break;
    case Key::kSpace:
    case Key::kEnter:
      // The platforms' usual keys for pressing a focused button.
      if (dynamic_cast<TButton*>(control) != nullptr) sink_->ClickEvent(*control);
      break;
    case Key::kUp:
    case Key::kDown:
      if (auto* list = dynamic_cast<TListBox*>(control)) {
        int count = static_cast<int>(list->Items().size());
        int index = list->ItemIndex();
        int next = key == Key::kDown ? (index < 0 ? 0 : index + 1) : (index < 0 ? 0 : index - 1);
        if (count > 0 && next >= 0 && next < count && next != index) {
          sink_->SelectEvent(*list, next);
        }
      }
      break;
    case Key::kEscape:
      // No button of the window is its cancel button.
      break;
  }
}

}  // namespace toolkit
