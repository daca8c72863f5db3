#include "toolkit/headless/headless_backend.h"
#include "toolkit/label.h"
#include "toolkit/peer/label_peer.h"

namespace toolkit {
namespace {

class HeadlessLabelPeer final : public LabelPeer, private HeadlessBackend::Native {
 public:
  HeadlessLabelPeer(TLabel& label, HeadlessBackend& backend) : Native(backend, label) {
    mirror_.lines = label.Lines();
    mirror_.accessible_name = label.AccessibleName();
  }

  void SetBounds(const Rect& bounds) override { mirror_.bounds = bounds; }
  void SetLines(const std::vector<LabelLine>& lines) override { mirror_.lines = lines; }
  void SetAccessibleName(std::string_view name) override { mirror_.accessible_name = name; }
};

}  // namespace

std::unique_ptr<LabelPeer> CreateLabelPeer(TLabel& label, Backend& backend) {
  return std::make_unique<HeadlessLabelPeer>(label, HeadlessBackend::Of(backend));
}

}  // namespace toolkit
