#pragma once

#include <memory>
#include <string_view>

#include "toolkit/peer/control_peer.h"

namespace toolkit {

class Backend;
class TControl;
class TForm;

// A top-level window. Made before the peers of the form's controls, shown after them.
class FormPeer : public ControlPeer {
 public:
  virtual void SetCaption(std::string_view caption) = 0;
  // Puts the window on screen with the keyboard focus on `focus` (none when null), a control of
  // the form whose peer exists.
  virtual void Show(const TControl* focus) = 0;
};

std::unique_ptr<FormPeer> CreateFormPeer(TForm& form, Backend& backend);

}  // namespace toolkit
