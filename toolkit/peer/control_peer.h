#pragma once

#include "toolkit/geometry.h"

namespace toolkit {

// The native side of a control, made by its form's peer and owned by the control. The core
// pushes the control's state into it through these calls, right after making it and whenever
// the state changes; a peer holds no reference to the control, only to the events interface of
// its kind (beside its peer interface), which it calls when the user does something to it.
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

// What a control with a native window of its own reports besides its kind's input.
class WinControlEvents {
 public:
  // The user put the keyboard focus on the control: a click, or a key of the platform's own that
  // moves the focus. The core's own SetFocus calls are not reported.
  virtual void FocusTaken() = 0;

 protected:
  ~WinControlEvents() = default;
};

// A control with a native window of its own, which can take the keyboard focus. The core
// decides where the focus goes and knows where it is; the peer only shows it there.
class WinControlPeer : public ControlPeer {
 public:
  virtual void SetFocus() = 0;
};

}  // namespace toolkit
