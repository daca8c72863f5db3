#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/peer/button_peer.h"
#include "toolkit/peer/control_peer.h"
#include "toolkit/peer/error_box_peer.h"
#include "toolkit/peer/image_peer.h"
#include "toolkit/peer/label_peer.h"
#include "toolkit/peer/list_box_peer.h"

namespace toolkit {

// What a form reports; implemented by the form, called by its peer.
class FormEvents {
 public:
  // The user pressed Tab (`forward`) or Shift+Tab in the window; the core moves the focus.
  virtual void TabPressed(bool forward) = 0;
  // The user asked to close the window; the core decides, and the window goes only with the
  // form.
  virtual void CloseRequested() = 0;

 protected:
  ~FormEvents() = default;
};

// A top-level window, made by the backend. Made hidden; the peers of the form's controls are
// made on it, by it, and the window is shown after them. It outlives them.
class FormPeer : public ControlPeer {
 public:
  virtual void SetCaption(std::string_view caption) = 0;
  // Puts the window on screen. `tab_order` holds the peers of the controls that take the
  // keyboard focus, in the form's tab order; the first of them gets the focus.
  virtual void Show(const std::vector<WinControlPeer*>& tab_order) = 0;

  // The peers of the controls on this window; each reports its input to `events`, which
  // outlives it.
  virtual std::unique_ptr<ButtonPeer> CreateButton(ButtonEvents& events) = 0;
  virtual std::unique_ptr<ListBoxPeer> CreateListBox(ListBoxEvents& events) = 0;
  virtual std::unique_ptr<LabelPeer> CreateLabel() = 0;
  virtual std::unique_ptr<ImagePeer> CreateImage() = 0;
  // An error box over this window.
  virtual std::unique_ptr<ErrorBoxPeer> CreateErrorBox() = 0;
};

}  // namespace toolkit
