#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testkit/image.h"

namespace testing_support {

// Polls `condition` until it holds or `limit` has passed. The limit only keeps a broken
// program from hanging the test; nothing is timed.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(20));

struct FrameExtents {
  long left = 0;
  long right = 0;
  long top = 0;
  long bottom = 0;
};

// Drives the X display named by DISPLAY as a user would: real input through XTest, and looks
// at the screen through screenshots.
class X11Driver {
 public:
  X11Driver();
  ~X11Driver();
  X11Driver(const X11Driver&) = delete;
  X11Driver& operator=(const X11Driver&) = delete;

  // Whether a window manager has announced itself on the root window.
  bool WindowManagerRunning();

  // The viewable top-level client window of process `pid` titled `title`, if there is one.
  std::optional<Window> FindWindow(pid_t pid, const std::string& title);
  // Whether the window says it belongs to process `pid` (_NET_WM_PID).
  bool OwnedBy(Window window, pid_t pid);
  bool Viewable(Window window);
  bool HasInputFocus(Window window);
  // What the window manager put around the window, once it did.
  std::optional<FrameExtents> Frame(Window window);
  // The client area's top-left corner in screen coordinates, and its size.
  Rect ClientArea(Window window);
  // The outer frame in screen coordinates (the client area where there is no frame).
  Rect OuterArea(Window window);

  // The sizes (width) of the icons the window offers the window manager (_NET_WM_ICON).
  std::vector<long> IconWidths(Window window);

  // The screen's pixels inside `rect` (screen coordinates).
  Image CaptureScreen(const Rect& rect);
  // The client area as it shows on the screen.
  Image CaptureClient(Window window);

  // Moves the mouse pointer to screen coordinates.
  void MovePointer(Point point);
  // Presses and releases the first mouse button at client coordinates of `window`.
  void ClickAt(Window window, Point point);
  // The two halves of a click, for a caller that looks at what the press alone does.
  void PressAt(Window window, Point point);
  void Release();
  // Presses and releases a key (`keysym`), with Shift held when `shift`.
  void PressKey(unsigned long keysym, bool shift = false);

  // Asks the window manager to close the window, as a pager or taskbar does.
  void CloseThroughWindowManager(Window window);
  // Asks the window manager to give the client area this size.
  void ResizeClient(Window window, int width, int height);

 private:
  Display* display_ = nullptr;
  Window root_ = 0;
};

}  // namespace testing_support
