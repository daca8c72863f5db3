#pragma once

#include <functional>

namespace toolkit {

class Backend;
class TControl;

// What a control needs of the window it is placed on (a form).
class ControlHost {
 public:
  // Keeps `control` among the window's controls in the order they were placed, and makes its
  // peer while the window is on screen.
  virtual void InsertControl(TControl& control) = 0;
  virtual void RemoveControl(TControl& control) = 0;
  // The backend of the application that shows the window, if there is one yet.
  virtual Backend* HostBackend() const = 0;
  // Runs the work of an event that a control's peer reported, in the application's one place
  // where errors escaping handlers are caught.
  virtual void DispatchEvent(const std::function<void()>& work) = 0;
  // The user put the keyboard focus on `control`, one of the window's.
  virtual void FocusTaken(TControl& control) = 0;

 protected:
  ~ControlHost() = default;
};

}  // namespace toolkit
