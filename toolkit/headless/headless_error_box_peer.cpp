#include "toolkit/form.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/peer/error_box_peer.h"

namespace toolkit {
namespace {

// The backend records and answers the box.
class HeadlessErrorBoxPeer final : public ErrorBoxPeer {
 public:
  HeadlessErrorBoxPeer(HeadlessBackend& backend, const TForm* owner)
      : backend_(backend), owner_(owner != nullptr && owner->HandleAllocated() ? owner : nullptr) {}

  ErrorBoxAnswer Ask(std::string_view title, std::string_view text) override {
    return backend_.AskErrorBox(owner_, title, text);
  }

 private:
  HeadlessBackend& backend_;
  const TForm* owner_;
};

}  // namespace

std::unique_ptr<ErrorBoxPeer> CreateErrorBoxPeer(Backend& backend, const TForm* owner) {
  return std::make_unique<HeadlessErrorBoxPeer>(HeadlessBackend::Of(backend), owner);
}

}  // namespace toolkit
