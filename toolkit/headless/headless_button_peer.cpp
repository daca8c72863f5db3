#include "toolkit/button.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/peer/button_peer.h"

namespace toolkit {
namespace {

class HeadlessButtonPeer final : public ButtonPeer, private HeadlessBackend::Native {
 public:
  HeadlessButtonPeer(TButton& button, HeadlessBackend& backend) : Native(backend, button) {
    mirror_.text = button.Caption();
    on_click = [&button, &backend] { backend.Sink()->ClickEvent(button); };
    // The platforms' usual keys for pressing a focused button.
    on_key = [this](HeadlessBackend::Key key) {
      if (key == HeadlessBackend::Key::kSpace || key == HeadlessBackend::Key::kEnter) on_click();
    };
  }

  void SetBounds(const Rect& bounds) override { mirror_.bounds = bounds; }
  void SetCaption(std::string_view caption) override { mirror_.text = caption; }
};

}  // namespace

std::unique_ptr<ButtonPeer> CreateButtonPeer(TButton& button, Backend& backend) {
  return std::make_unique<HeadlessButtonPeer>(button, HeadlessBackend::Of(backend));
}

}  // namespace toolkit
