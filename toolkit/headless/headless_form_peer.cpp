#include "toolkit/form.h"
#include "toolkit/headless/headless_backend.h"
#include "toolkit/peer/form_peer.h"

namespace toolkit {
namespace {

class HeadlessFormPeer final : public FormPeer, private HeadlessBackend::Native {
 public:
  HeadlessFormPeer(TForm& form, HeadlessBackend& backend) : Native(backend, form) {
    mirror_.text = form.Caption();
  }

  void SetBounds(const Rect& bounds) override { mirror_.bounds = bounds; }
  void SetCaption(std::string_view caption) override { mirror_.text = caption; }
  void Show(const TControl* focus) override { backend_.SetFocus(focus); }
};

}  // namespace

std::unique_ptr<FormPeer> CreateFormPeer(TForm& form, Backend& backend) {
  return std::make_unique<HeadlessFormPeer>(form, HeadlessBackend::Of(backend));
}

}  // namespace toolkit
