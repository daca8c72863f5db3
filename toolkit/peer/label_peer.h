#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/peer/control_peer.h"

namespace toolkit {

// One line of a label as the core laid it out: the text to draw (accelerator marks taken
// out), its top edge in the label, and the byte offset of the character marked as the
// accelerator, which is underlined the way the platform underlines accelerators.
struct LabelLine {
  std::string text;
  int top = 0;
  std::optional<std::size_t> accelerator;
  friend bool operator==(const LabelLine&, const LabelLine&) = default;
};

// A transparent text drawn on the form, left-aligned, each line where the core placed it and
// cut at the label's bounds.
// Assistive technologies see it as static text named by what it shows. Made by its form's peer
// without lines until the core lays them out.
class LabelPeer : public ControlPeer {
 public:
  virtual void SetLines(const std::vector<LabelLine>& lines) = 0;
  // Screen readers are told of the change.
  virtual void SetAccessibleName(std::string_view name) = 0;
};

}  // namespace toolkit
