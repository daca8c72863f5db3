/*
 * Times a program's start and follows its window through X events. The constructor subscribes to
 * the root window; Start then puts a damage watch on each new child of the root until one owned by
 * the program is mapped and painted. That window is kept in window_, by which Next filters damage
 * for WaitQuiet and other callers. Stop drops the watches and the window before another Start.
 */
#include "bench/window_watch.h"

#include <poll.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace bench {

using std::chrono::milliseconds;

WindowWatch::WindowWatch() {
  display_ = XOpenDisplay(nullptr);
  if (display_ == nullptr) throw std::runtime_error("cannot open the display");
  int error_base = 0;
  if (!XDamageQueryExtension(display_, &damage_event_, &error_base)) {
    XCloseDisplay(display_);
    throw std::runtime_error("the display has no DAMAGE extension");
  }
  root_ = DefaultRootWindow(display_);
  XSelectInput(display_, root_, SubstructureNotifyMask);
  // The round trip ensures the server has the selection before any program starts, so no
  // CreateNotify is missed.
  XSync(display_, False);
}

WindowWatch::~WindowWatch() {
  program_.reset();
  XCloseDisplay(display_);
}

WindowWatch::Started WindowWatch::Start(const std::string& program, const std::string& directory) {
  // Discards queued events, so leftovers cannot pass for the new program's.
  XSync(display_, True);
  // Taken before the launch, so both figures include starting the process.
  Clock::time_point t0 = Clock::now();
  program_.emplace(program, directory);
  const pid_t pid = program_->Pid();
  Clock::time_point deadline = t0 + std::chrono::seconds(30);
  std::optional<Clock::time_point> mapped;
  Window window = None;
  XEvent event;
  while (true) {
    if (!NextXEvent(event, deadline)) {
      throw std::runtime_error("no window of " + program + " was mapped and painted");
    }
    Clock::time_point now = Clock::now();
    if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
      Window created = event.xcreatewindow.window;
      XSelectInput(display_, created, StructureNotifyMask);
      // Watched before its owner is checked, so the first paint is not lost. Raw rectangles report
      // every change without the damage having to be subtracted.
      damages_[created] = XDamageCreate(display_, created, XDamageReportRawRectangles);
      // Mapped before the selection took effect: then it is mapped now.
      XWindowAttributes attributes;
      if (!mapped && XGetWindowAttributes(display_, created, &attributes) != 0 &&
          attributes.map_state != IsUnmapped && driver_.OwnedBy(created, pid)) {
        mapped = now;
        window = created;
      }
    } else if (event.type == MapNotify && event.xmap.event == event.xmap.window && !mapped &&
               driver_.OwnedBy(event.xmap.window, pid)) {
      // Only the window's own notification gets here; the copy sent through the root carries the
      // root in xmap.event.
      mapped = now;
      window = event.xmap.window;
    } else if (event.type == damage_event_ + XDamageNotify && mapped) {
      // Damage counts only after mapping: mapped at 80 ms and damaged at 95 ms gives {80, 95}.
      if (reinterpret_cast<XDamageNotifyEvent*>(&event)->drawable == window) {
        window_ = window;
        return {Ms(*mapped - t0), Ms(now - t0)};
      }
    }
  }
}

void WindowWatch::Stop() {
  if (!program_) return;
  program_.reset();
  // Lets the window manager take the frame down before the next start.
  std::this_thread::sleep_for(milliseconds(300));
  XSync(display_, False);
  for (auto& [window, damage] : damages_) XDamageDestroy(display_, damage);
  damages_.clear();
  XSync(display_, True);
  window_ = None;
}

void WindowWatch::WaitQuiet(milliseconds quiet) {
  Clock::time_point limit = Clock::now() + std::chrono::seconds(30);
  // Any event restarts the wait, not just damage: with `quiet` 500 ms and events at 300 and 450
  // ms, it ends at about 950 ms.
  while (Next(std::min(Clock::now() + quiet, limit))) {
    if (Clock::now() > limit) throw std::runtime_error("the window never settled");
  }
}

bool WindowWatch::NextXEvent(XEvent& event, Clock::time_point deadline) {
  // XPending also flushes requests and sees events Xlib has already read, for which poll would not
  // wake.
  while (XPending(display_) == 0) {
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<long long>(left, 1000)));
  }
  XNextEvent(display_, &event);
  return true;
}

std::optional<WindowWatch::Event> WindowWatch::Next(Clock::time_point deadline) {
  XEvent event;
  if (!NextXEvent(event, deadline)) return std::nullopt;
  Event result;
  if (event.type == damage_event_ + XDamageNotify) {
    auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
    if (damage->drawable == window_) result.damage = damage->area;
  }
  // An event other than the window's damage still returns a result, with `damage` empty; nullopt
  // means only that time ran out.
  return result;
}

bool WindowWatch::Pending() { return XPending(display_) != 0; }

}  // namespace bench
