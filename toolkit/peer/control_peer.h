#pragma once

#include "toolkit/geometry.h"

namespace toolkit {

// The native side of a control, made by the backend when the control's form is shown and
// owned by the control. The control calls it whenever its state changes; a peer never changes
// the control itself, it reports input through the application's event sink.
class ControlPeer {
 public:
  ControlPeer() = default;
  ControlPeer(const ControlPeer&) = delete;
  ControlPeer& operator=(const ControlPeer&) = delete;
  virtual ~ControlPeer() = default;

  // The control's place on its form's client area; a form's place on the screen and its client
  // size.
  virtual void SetBounds(const Rect& bounds) = 0;
};

}  // namespace toolkit
