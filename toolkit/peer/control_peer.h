#pragma once

#include "toolkit/geometry.h"

namespace toolkit {

// The native side of a control, made by the backend under its form's peer and owned by the
// control. The core pushes the control's state into it through these calls, right after making
// it and whenever the state changes; a peer knows nothing of the control and reports input, by
// naming itself, through the application's event sink.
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

// A control with a native window of its own, which can take the keyboard focus.
class WinControlPeer : public ControlPeer {
 public:
  virtual void SetFocus() = 0;
  // Whether the control has the keyboard focus of its window.
  virtual bool Focused() const = 0;
};

}  // namespace toolkit
