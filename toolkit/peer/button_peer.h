#pragma once

#include <memory>
#include <string_view>

#include "toolkit/peer/control_peer.h"

namespace toolkit {

class FormPeer;

// A native push button, never the default or cancel button of its window. Its caption is shown
// as it is.
class ButtonPeer : public WinControlPeer {
 public:
  virtual void SetCaption(std::string_view caption) = 0;
};

// Made on the window of `parent`, with no caption and no size until the core sets them.
std::unique_ptr<ButtonPeer> CreateButtonPeer(FormPeer& parent);

}  // namespace toolkit
