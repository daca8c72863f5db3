#pragma once

#include <string_view>

#include "toolkit/peer/control_peer.h"

namespace toolkit {

// What a button reports; implemented by the control, called by its peer.
class ButtonEvents : public WinControlEvents {
 public:
  // The user pressed the button (mouse or keyboard).
  virtual void Clicked() = 0;

 protected:
  ~ButtonEvents() = default;
};

// A native push button, never the default or cancel button of its window. Its caption is shown
// as it is. Made by its form's peer with no caption and no size until the core sets them.
class ButtonPeer : public WinControlPeer {
 public:
  virtual void SetCaption(std::string_view caption) = 0;
};

}  // namespace toolkit
