/*
 * Finds, inspects and operates another program's window through an Xlib connection of its own.
 * FindWindow walks the window tree and yields the handle that the other calls take; properties set
 * by the program or the window manager supply owner, title, frame and icons. Client coordinates
 * become screen coordinates through ClientArea, which both the clicks and the screenshots go
 * through. Input calls end in XSync, so the server has handled the request on return, but the
 * program may not have reacted yet: callers poll for the effect with WaitUntil. Property and tree
 * lookups on a vanished window give empty results, whereas ClientArea throws.
 */
#include "testkit/x11_driver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <vector>

namespace testing_support {

namespace {

// Windows come and go while the test looks at them; a request about one that is gone fails
// instead of ending the test process, as Xlib's default handler would.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Scales one colour channel to 0..255 whatever its width in the pixel. With mask 0xF800 the shift
// is 11 and the maximum 31, so a channel value of 31 gives 255 and 16 gives 131. An empty mask
// would make the maximum zero, hence the early return.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = std::countr_zero(mask);
  unsigned long value = (pixel & mask) >> shift;
  unsigned long max = mask >> shift;
  return static_cast<std::uint8_t>(value * 255 / max);
}

}  // namespace

// The condition is tested before the clock, so it runs at least once even with a zero limit, and
// once more after the last sleep before giving up. It is called repeatedly on the caller's thread,
// so it must bear repetition.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

X11Driver::X11Driver() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    throw std::runtime_error("DISPLAY is not set: run the tests under scripts/with-display");
  }
  display_ = XOpenDisplay(name);
  if (display_ == nullptr) throw std::runtime_error(std::string("cannot open display ") + name);
  int event_base = 0;
  int error_base = 0;
  int major = 0;
  int minor = 0;
  // The destructor does not run for a constructor that throws, so the display is closed by hand
  // here.
  if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
    XCloseDisplay(display_);
    throw std::runtime_error("the display has no XTest extension");
  }
  // The handler is global to the process, not tied to this connection, and stays installed after
  // the driver is destroyed.
  XSetErrorHandler(&IgnoreXError);
  root_ = DefaultRootWindow(display_);
}

X11Driver::~X11Driver() { XCloseDisplay(display_); }

namespace {

// The items of a property of 32-bit format (which Xlib hands out as longs).
std::vector<unsigned long> LongProperty(Display* display, Window window, const char* name,
                                        Atom type) {
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> values;
  // Reads at most 64 items. An absent property, another type or a failed request all leave the
  // result empty, which callers take as "not set".
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, type,
                         &actual_type, &actual_format, &count, &remaining, &data) == Success &&
      data != nullptr) {
    if (actual_type == type && actual_format == 32) {
      const auto* items = reinterpret_cast<const unsigned long*>(data);
      values.assign(items, items + count);
    }
    XFree(data);
  }
  return values;
}

// Prefers the UTF-8 title and falls back to the older WM_NAME property when that is absent or
// empty. The length is counted in 32-bit units, so 1024 allows 4096 bytes.
std::string WindowName(Display* display, Window window) {
  Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  Atom actual_type = None;
  int actual_format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024,
                         False, utf8, &actual_type, &actual_format, &count, &remaining,
                         &data) == Success &&
      data != nullptr) {
    if (actual_type == utf8 && actual_format == 8)
      name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (!name.empty()) return name;
  char* legacy = nullptr;
  if (XFetchName(display, window, &legacy) != 0 && legacy != nullptr) {
    name = legacy;
    XFree(legacy);
  }
  return name;
}

std::vector<Window> Children(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (XQueryTree(display, window, &root, &parent, &children, &count) != 0 && children != nullptr) {
    result.assign(children, children + count);
    XFree(children);
  }
  return result;
}

// None stands both for a failed query and for the root's missing parent, so a walk upwards ends
// either way. The child list comes with the answer and has to be freed though it is not used.
Window Parent(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return None;
  if (children != nullptr) XFree(children);
  return parent;
}

}  // namespace

bool X11Driver::WindowManagerRunning() {
  return !LongProperty(display_, root_, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty();
}

std::optional<Window> X11Driver::FindWindow(pid_t pid, const std::string& title) {
  // Window managers put each client window into a frame window of their own: search the tree.
  std::vector<Window> pending = Children(display_, root_);
  while (!pending.empty()) {
    Window window = pending.back();
    pending.pop_back();
    if (OwnedBy(window, pid) && WindowName(display_, window) == title && Viewable(window)) {
      return window;
    }
    // A window that does not match still has its children searched, since the client may sit below
    // a frame. One that has vanished adds none.
    std::vector<Window> children = Children(display_, window);
    pending.insert(pending.end(), children.begin(), children.end());
  }
  return std::nullopt;
}

bool X11Driver::OwnedBy(Window window, pid_t pid) {
  std::vector<unsigned long> owner = LongProperty(display_, window, "_NET_WM_PID", XA_CARDINAL);
  return !owner.empty() && owner[0] == static_cast<unsigned long>(pid);
}

bool X11Driver::Viewable(Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
  return attributes.map_state == IsViewable;
}

bool X11Driver::HasInputFocus(Window window) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display_, &focus, &revert);
  // The focus may be on a descendant of the window, so the walk goes from the focused window up
  // through its parents. None and PointerRoot are special values, not windows to query.
  for (Window w = focus; w != None && w != PointerRoot; w = Parent(display_, w)) {
    if (w == window) return true;
    if (w == root_) break;
  }
  return false;
}

std::optional<FrameExtents> X11Driver::Frame(Window window) {
  std::vector<unsigned long> values =
      LongProperty(display_, window, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  // The property lists left, right, top, bottom, the same order as the fields of FrameExtents.
  if (values.size() != 4) return std::nullopt;
  return FrameExtents{static_cast<long>(values[0]), static_cast<long>(values[1]),
                      static_cast<long>(values[2]), static_cast<long>(values[3])};
}

Rect X11Driver::ClientArea(Window window) {
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display_, window, &attributes) == 0) {
    throw std::runtime_error("the window is gone");
  }
  int x = 0;
  int y = 0;
  Window child = None;
  XTranslateCoordinates(display_, window, root_, 0, 0, &x, &y, &child);
  return {x, y, attributes.width, attributes.height};
}

// For a client at (100, 120) sized 400x300 with extents left 2, right 2, top 24, bottom 2, the
// result is (98, 96) sized 404x326.
Rect X11Driver::OuterArea(Window window) {
  Rect client = ClientArea(window);
  FrameExtents frame = Frame(window).value_or(FrameExtents{});
  return {client.left - static_cast<int>(frame.left), client.top - static_cast<int>(frame.top),
          client.width + static_cast<int>(frame.left + frame.right),
          client.height + static_cast<int>(frame.top + frame.bottom)};
}

Image X11Driver::CaptureScreen(const Rect& rect) {
  // The rectangle must lie within the root window; otherwise the server refuses the request and
  // the null result becomes an exception. Since the root is read, whatever covers a window appears
  // in its picture too.
  XImage* shot =
      XGetImage(display_, root_, rect.left, rect.top, static_cast<unsigned int>(rect.width),
                static_cast<unsigned int>(rect.height), AllPlanes, ZPixmap);
  if (shot == nullptr) throw std::runtime_error("cannot capture the screen");
  Image image(rect.width, rect.height);
  for (int y = 0; y < rect.height; ++y) {
    for (int x = 0; x < rect.width; ++x) {
      unsigned long pixel = XGetPixel(shot, x, y);
      image.At(x, y) = {Channel(pixel, shot->red_mask), Channel(pixel, shot->green_mask),
                        Channel(pixel, shot->blue_mask)};
    }
  }
  XDestroyImage(shot);
  return image;
}

Image X11Driver::CaptureClient(Window window) { return CaptureScreen(ClientArea(window)); }

void X11Driver::MovePointer(Point point) {
  XTestFakeMotionEvent(display_, -1, point.x, point.y, CurrentTime);
  XSync(display_, False);
}

void X11Driver::ClickAt(Window window, Point point) {
  PressAt(window, point);
  Release();
}

void X11Driver::PressAt(Window window, Point point) {
  Rect client = ClientArea(window);
  // The pointer moves first because a button event carries no position of its own. The button then
  // stays down until Release.
  XTestFakeMotionEvent(display_, -1, client.left + point.x, client.top + point.y, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XSync(display_, False);
}

void X11Driver::Release() {
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
}

void X11Driver::PressKey(unsigned long keysym, bool shift) {
  KeyCode code = XKeysymToKeycode(display_, keysym);
  KeyCode shift_code = XKeysymToKeycode(display_, XK_Shift_L);
  // Both keycodes are checked before anything is sent, so a failure cannot leave Shift held down.
  if (code == 0 || shift_code == 0) throw std::runtime_error("the keyboard lacks a key");
  if (shift) XTestFakeKeyEvent(display_, shift_code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(display_, shift_code, False, CurrentTime);
  XSync(display_, False);
}

void X11Driver::CloseThroughWindowManager(Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  // Source indication 2: a pager, that is the user.
  event.xclient.data.l[1] = 2;
  // The message goes to the root window, with the event masks under which a window manager listens
  // there, and names the target in its window field. The program is not addressed directly.
  XSendEvent(display_, root_, False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
  XSync(display_, False);
}

void X11Driver::ResizeClient(Window window, int width, int height) {
  // A running window manager may intercept this and choose another size, so the new size need not
  // hold on return.
  XResizeWindow(display_, window, static_cast<unsigned int>(width),
                static_cast<unsigned int>(height));
  XSync(display_, False);
}

std::vector<long> X11Driver::IconWidths(Window window) {
  Atom icon = XInternAtom(display_, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::vector<long> widths;
  if (XGetWindowProperty(display_, window, icon, 0, 1L << 24, False, XA_CARDINAL, &type, &format,
                         &count, &remaining, &data) != Success ||
      data == nullptr) {
    return widths;
  }
  // Width, height, then width x height pixels, for each icon in turn; format 32 comes as longs.
  const auto* values = reinterpret_cast<const long*>(data);
  // The bound makes sure that both width and height are present before they are read. A 16x16 icon
  // at index 0 takes 2 + 256 items, so the next one starts at 258.
  for (unsigned long i = 0; i + 1 < count;) {
    long width = values[i];
    long height = values[i + 1];
    // A size that is not positive ends the scan, keeping the widths found so far.
    if (width <= 0 || height <= 0) break;
    widths.push_back(width);
    i += 2 + static_cast<unsigned long>(width * height);
  }
  XFree(data);
  return widths;
}

}  // namespace testing_support
