#pragma once

namespace toolkit {

// What the event loop reports besides the input to controls, which each control's peer reports
// to the control itself. Implemented by the application.
class EventSink {
 public:
  // The event loop has handled everything that was pending.
  virtual void IdleEvent() = 0;

 protected:
  ~EventSink() = default;
};

}  // namespace toolkit
