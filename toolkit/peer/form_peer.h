#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/peer/control_peer.h"

namespace toolkit {

class Backend;

// A top-level window. Made hidden before the peers of the form's controls, which are made on
// it, and shown after them.
class FormPeer : public ControlPeer {
 public:
  virtual void SetCaption(std::string_view caption) = 0;
  // Puts the window on screen. `tab_order` holds the peers of the controls that take the
  // keyboard focus, in the form's tab order; the first of them gets the focus.
  virtual void Show(const std::vector<WinControlPeer*>& tab_order) = 0;
};

std::unique_ptr<FormPeer> CreateFormPeer(Backend& backend);

}  // namespace toolkit
