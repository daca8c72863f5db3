#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/peer/control_peer.h"

namespace toolkit {

class FormPeer;

// A native list of text lines with single selection. Every line is `row_height` pixels high
// (0: the platform's own height).
class ListBoxPeer : public WinControlPeer {
 public:
  // Replaces the lines; `selected` is the selected line afterwards (-1: none).
  virtual void SetItems(const std::vector<std::string>& items, int row_height, int selected) = 0;
  // Shows line `index` selected (-1: none) without reporting it back.
  virtual void SetItemIndex(int index) = 0;
};

// Made on the window of `parent`, without lines until the core sets them.
std::unique_ptr<ListBoxPeer> CreateListBoxPeer(FormPeer& parent);

}  // namespace toolkit
