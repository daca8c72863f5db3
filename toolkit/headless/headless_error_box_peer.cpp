/*
 * Hands a box's title and text to the backend's AskErrorBox, which records and answers it. The two
 * factories differ only in the owner: none from the backend, the form's own peer from a form.
 */
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/headless_form_peer.h"
#include "toolkit/peer/error_box_peer.h"

namespace toolkit {
namespace {

// The backend records and answers the box.
class HeadlessErrorBoxPeer final : public ErrorBoxPeer {
 public:
  HeadlessErrorBoxPeer(HeadlessBackend& backend, const FormPeer* owner)
      : backend_(backend), owner_(owner) {}

  ErrorBoxAnswer Ask(std::string_view title, std::string_view text) override {
    return backend_.AskErrorBox(owner_, title, text);
  }

 private:
  HeadlessBackend& backend_;
  // Null for a box shown over no form; not owned.
  const FormPeer* owner_;
};

}  // namespace

std::unique_ptr<ErrorBoxPeer> HeadlessBackend::CreateErrorBox() {
  return std::make_unique<HeadlessErrorBoxPeer>(*this, nullptr);
}

std::unique_ptr<ErrorBoxPeer> HeadlessFormPeer::CreateErrorBox() {
  return std::make_unique<HeadlessErrorBoxPeer>(backend_, this);
}

}  // namespace toolkit
