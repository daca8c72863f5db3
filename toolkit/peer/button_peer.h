#pragma once

#include <memory>
#include <string_view>

#include "toolkit/peer/control_peer.h"

namespace toolkit {

class Backend;
class TButton;

// A native push button, never the default or cancel button of its window. Its caption is shown
// as it is.
class ButtonPeer : public ControlPeer {
 public:
  virtual void SetCaption(std::string_view caption) = 0;
};

// Made for a button whose form's peer exists.
std::unique_ptr<ButtonPeer> CreateButtonPeer(TButton& button, Backend& backend);

}  // namespace toolkit
