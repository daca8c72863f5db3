/*
 * Turns a click, or Space or Enter while focused, into the button events' Clicked call, and
 * mirrors the bounds and caption the core sets. The handlers hold `events` by reference, so it
 * must outlive the peer.
 */
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/headless_form_peer.h"
#include "toolkit/peer/button_peer.h"

namespace toolkit {
namespace {

class HeadlessButtonPeer final : public ButtonPeer, private HeadlessPeer {
 public:
  HeadlessButtonPeer(HeadlessBackend& backend, HeadlessPeer& form, ButtonEvents& events)
      : HeadlessPeer(backend, *this, &form) {
    takes_focus_ = true;
    on_focus = [&events] { events.FocusTaken(); };
    on_click = [&events] { events.Clicked(); };
    // The platforms' usual keys for pressing a focused button.
    on_key = [this](HeadlessBackend::Key key) {
      if (key == HeadlessBackend::Key::kSpace || key == HeadlessBackend::Key::kEnter) on_click();
    };
  }

  void SetBounds(const Rect& bounds) override { mirror_.bounds = bounds; }
  void SetCaption(std::string_view caption) override { mirror_.text = caption; }
  // Moves the focus only; on_focus, which reports a user's focus change, is not called here.
  void SetFocus() override { TakeFocus(); }
};

}  // namespace

std::unique_ptr<ButtonPeer> HeadlessFormPeer::CreateButton(ButtonEvents& events) {
  return std::make_unique<HeadlessButtonPeer>(backend_, Parent(), events);
}

}  // namespace toolkit
