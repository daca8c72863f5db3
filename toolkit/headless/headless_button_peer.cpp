#include "toolkit/headless/headless_backend.h"
#include "toolkit/peer/button_peer.h"

namespace toolkit {
namespace {

class HeadlessButtonPeer final : public ButtonPeer, private HeadlessPeer {
 public:
  HeadlessButtonPeer(HeadlessBackend& backend, FormPeer& form)
      : HeadlessPeer(backend, *this, &form) {
    takes_focus_ = true;
    on_click = [this] { backend_.Sink().ClickEvent(*this); };
    // The platforms' usual keys for pressing a focused button.
    on_key = [this](HeadlessBackend::Key key) {
      if (key == HeadlessBackend::Key::kSpace || key == HeadlessBackend::Key::kEnter) on_click();
    };
  }

  void SetBounds(const Rect& bounds) override { mirror_.bounds = bounds; }
  void SetCaption(std::string_view caption) override { mirror_.text = caption; }
  void SetFocus() override { TakeFocus(); }
  bool Focused() const override { return HasFocus(); }
};

}  // namespace

std::unique_ptr<ButtonPeer> CreateButtonPeer(FormPeer& parent) {
  return std::make_unique<HeadlessButtonPeer>(BackendOf(parent), parent);
}

}  // namespace toolkit
