#include "toolkit/headless/headless_backend.h"
#include "toolkit/peer/form_peer.h"

namespace toolkit {
namespace {

class HeadlessFormPeer final : public FormPeer, private HeadlessPeer {
 public:
  explicit HeadlessFormPeer(HeadlessBackend& backend) : HeadlessPeer(backend, *this, nullptr) {
    on_close = [this] { backend_.Sink().CloseEvent(*this); };
  }

  void SetBounds(const Rect& bounds) override { mirror_.bounds = bounds; }
  void SetCaption(std::string_view caption) override { mirror_.text = caption; }
  void Show(const std::vector<WinControlPeer*>& tab_order) override {
    if (!tab_order.empty()) tab_order.front()->SetFocus();
  }

  HeadlessBackend& MadeBy() const { return backend_; }
};

}  // namespace

HeadlessBackend& BackendOf(FormPeer& form) { return static_cast<HeadlessFormPeer&>(form).MadeBy(); }

std::unique_ptr<FormPeer> CreateFormPeer(Backend& backend) {
  return std::make_unique<HeadlessFormPeer>(HeadlessBackend::Downcast(backend));
}

}  // namespace toolkit
