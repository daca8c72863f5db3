/*
 * Mirrors a label's bounds, lines and accessible name for tests to read. The peer sets no input
 * handlers and leaves takes_focus_ false, so clicking a label does not move the focus.
 */
#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/headless_form_peer.h"
#include "toolkit/peer/label_peer.h"

namespace toolkit {
namespace {

class HeadlessLabelPeer final : public LabelPeer, private HeadlessPeer {
 public:
  HeadlessLabelPeer(HeadlessBackend& backend, HeadlessPeer& form)
      : HeadlessPeer(backend, *this, &form) {}

  void SetBounds(const Rect& bounds) override { mirror_.bounds = bounds; }
  void SetLines(const std::vector<LabelLine>& lines) override { mirror_.lines = lines; }
  void SetAccessibleName(std::string_view name) override { mirror_.accessible_name = name; }
};

}  // namespace

std::unique_ptr<LabelPeer> HeadlessFormPeer::CreateLabel() {
  return std::make_unique<HeadlessLabelPeer>(backend_, Parent());
}

}  // namespace toolkit
