#pragma once

#include <string>
#include <vector>

#include "toolkit/peer/control_peer.h"

namespace toolkit {

// The keys a list leaves to the core, which decides what they do.
enum class ListKey { kUp, kDown, kHome, kEnd, kEnter, kSpace };

// What a list box reports; implemented by the control, called by its peer.
class ListBoxEvents : public WinControlEvents {
 public:
  // The user selected a line by the list's own means (-1: none).
  virtual void Selected(int index) = 0;
  // The user pressed one of the keys the core decides about while the list had the focus.
  virtual void KeyPressed(ListKey key) = 0;

 protected:
  ~ListBoxEvents() = default;
};

// A native list of text lines with single selection. Every line is `row_height` pixels high
// (0: the platform's own height). Made by its form's peer without lines until the core sets
// them.
class ListBoxPeer : public WinControlPeer {
 public:
  // Replaces the lines; `selected` is the selected line afterwards (-1: none).
  virtual void SetItems(const std::vector<std::string>& items, int row_height, int selected) = 0;
  // Shows line `index` selected (-1: none) without reporting it back.
  virtual void SetItemIndex(int index) = 0;
};

}  // namespace toolkit
