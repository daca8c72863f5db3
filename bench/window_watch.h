#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "bench/stopwatch.h"
#include "testkit/program.h"
#include "testkit/x11_driver.h"

namespace bench {

// Starts a window program on the X display and watches its top-level window: when it is mapped
// (its MapNotify, the window being the one whose _NET_WM_PID is the process's, selected as soon
// as it is created) and when the X server changes its pixels (XDamage). Input and screenshots
// go through the shared fixtures' driver.
class WindowWatch {
 public:
  WindowWatch();
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  struct Started {
    double map_ms = 0;
    double paint_ms = 0;
  };
  // Starts `program` in `directory` and waits for its window to be mapped and first painted.
  Started Start(const std::string& program, const std::string& directory);
  // Ends the program and lets the window manager take its frame down.
  void Stop();

  pid_t Pid() const { return program_->Pid(); }
  Window TopLevel() const { return window_; }
  testing_support::X11Driver& Driver() { return driver_; }

  // Waits until the window has been still (no damage) for `quiet`.
  void WaitQuiet(std::chrono::milliseconds quiet);

  // The next event, or nothing once `deadline` has passed; `damage` holds the area of the
  // window that changed when the event is a damage report of the window.
  struct Event {
    std::optional<XRectangle> damage;
  };
  std::optional<Event> Next(Clock::time_point deadline);
  // Whether events are waiting.
  bool Pending();

 private:
  // The next X event, or false once `deadline` has passed.
  bool NextXEvent(XEvent& event, Clock::time_point deadline);

  testing_support::X11Driver driver_;
  Display* display_ = nullptr;
  Window root_ = None;
  int damage_event_ = 0;
  std::map<Window, Damage> damages_;
  std::optional<testing_support::Program> program_;
  Window window_ = None;
};

}  // namespace bench
