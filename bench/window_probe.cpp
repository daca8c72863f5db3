// Whole-process measurements of a window program on an X display with a window manager (run it
// under scripts/with-display). Results go to standard output, one figure a line:
//   <key> TAB <median> TAB <min> TAB <max> TAB <count>     several runs
//   <key> TAB <value>                                      one measurement
//
//   window_probe startup ROUNDS NAME=PROGRAM...
//     Exec to window mapped, and to its first paint, of each program, in rotation.
//   window_probe session PROGRAM DIRECTORY ROUNDS KEY [idle]
//     The horoscope window started in DIRECTORY, which holds a large picture as 1.jpg and a
//     small one as 2.jpg: resident memory without and with the large picture, then ROUNDS
//     presses of OK, each timed from the click to the picture on screen and paired with a full
//     libjpeg decode of the same file in this process. Figures are named with KEY. With "idle",
//     idleness after start-up and with the picture shown too.
//   window_probe presses PROGRAM DIRECTORY PRESSES PICTURE...
//     The horoscope window started in DIRECTORY, which holds a small picture as 2.jpg: resident
//     memory without a picture, then PRESSES presses of OK, as a user makes them, alternating
//     the small picture and each PICTURE in turn (copied to 1.jpg just before its press); after
//     the last, resident memory settled and at its peak (memory.presses).
//   window_probe idle PROGRAM
//     Idleness and resident memory of any program with one window (the platform's floor).
//
// How the end of each interval is seen:
//  - mapped: the MapNotify of the program's top-level window (the window of the process's
//    _NET_WM_PID), selected as soon as the window is created;
//  - painted, picture on screen: the X server's damage reports (XDamage) of the program's
//    window, the moment the server has changed the window's pixels. For the picture, the screen
//    is read back after each burst of damage over the picture area and compared with the
//    decoded picture: the end is the last damage report before the pixels matched. Nothing in
//    the program is changed or hooked for this.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/form_layout.h"
#include "tests/support/reference_decoder.h"
#include "tests/support/temp_dir.h"
#include "toolkit/picture.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "window_probe: " << message << "\n";
  std::exit(1);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintSeries(const std::string& key, const std::vector<double>& values) {
  auto [low, high] = std::minmax_element(values.begin(), values.end());
  std::cout << key << "\t" << Median(values) << "\t" << *low << "\t" << *high << "\t"
            << values.size() << "\n";
}

template <class T>
void PrintValue(const std::string& key, T value) {
  std::cout << key << "\t" << value << "\n";
}

// The window's layout, in client-area pixels, as its layout description gives it.
using testing_support::Rect;
const Rect kListBox1 = testing_support::WindowLayout().Bounds("ListBox1");
const Rect kListInterior{kListBox1.left + 3, kListBox1.top + 3, kListBox1.width - 6,
                         kListBox1.height - 6};
const Rect kButton1 = testing_support::WindowLayout().Bounds("Button1");
const Rect kImage1 = testing_support::WindowLayout().Bounds("Image1");

bool Intersects(const Rect& rect, const XRectangle& area) {
  return area.x < rect.Right() && area.x + area.width > rect.left && area.y < rect.Bottom() &&
         area.y + area.height > rect.top;
}

struct Rgb {
  std::uint8_t r, g, b;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Screen pixels of a region of a window.
class Shot {
 public:
  Shot(Display* display, Window window, const Rect& rect) : rect_(rect) {
    XImage* image =
        XGetImage(display, window, rect.left, rect.top, static_cast<unsigned>(rect.width),
                  static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    if (image == nullptr) Fail("cannot read the window's pixels");
    pixels_.reserve(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height));
    for (int y = 0; y < rect.height; ++y) {
      for (int x = 0; x < rect.width; ++x) {
        unsigned long p = XGetPixel(image, x, y);
        pixels_.push_back({Channel(p, image->red_mask), Channel(p, image->green_mask),
                           Channel(p, image->blue_mask)});
      }
    }
    XDestroyImage(image);
  }
  // In window coordinates.
  const Rgb& At(int x, int y) const {
    return pixels_[static_cast<std::size_t>(y - rect_.top) * static_cast<std::size_t>(rect_.width) +
                   static_cast<std::size_t>(x - rect_.left)];
  }

 private:
  static std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = __builtin_ctzl(mask);
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / (mask >> shift));
  }
  Rect rect_;
  std::vector<Rgb> pixels_;
};

// Whether the picture area shows `picture` from its top-left corner (it must cover the area).
bool ShowsPicture(Display* display, Window window, const toolkit::Raster& picture) {
  Shot shot(display, window, kImage1);
  for (int y = 0; y < kImage1.height; ++y) {
    const std::uint8_t* row = picture.Row(y);
    for (int x = 0; x < kImage1.width; ++x) {
      const std::uint8_t* p = row + x * toolkit::Raster::kBytesPerPixel;
      if (!(shot.At(kImage1.left + x, kImage1.top + y) == Rgb{p[2], p[1], p[0]})) return false;
    }
  }
  return true;
}

// Figures of a process from /proc.
struct Usage {
  double cpu_ms = 0;
  long long wakeups = 0;
  int threads = 0;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Usage ReadUsage(pid_t pid) {
  Usage usage;
  std::string base = "/proc/" + std::to_string(pid);
  // utime and stime are the 14th and 15th fields; the name (2nd) may hold spaces.
  std::string stat = ReadFile(base + "/stat");
  std::size_t end = stat.rfind(')');
  if (end == std::string::npos) Fail("cannot read " + base + "/stat");
  std::istringstream fields(stat.substr(end + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  usage.cpu_ms =
      static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  // Every thread's switches: a thread that sleeps in poll and wakes up counts one each time.
  DIR* tasks = opendir((base + "/task").c_str());
  if (tasks == nullptr) Fail("cannot list " + base + "/task");
  while (dirent* task = readdir(tasks)) {
    if (task->d_name[0] == '.') continue;
    ++usage.threads;
    std::istringstream status(ReadFile(base + "/task/" + task->d_name + "/status"));
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
          line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
        usage.wakeups += std::stoll(line.substr(line.find(':') + 1));
      }
    }
  }
  closedir(tasks);
  return usage;
}

long StatusKb(pid_t pid, const char* name) {
  std::istringstream status(ReadFile("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(name, 0) == 0 && line[std::string(name).size()] == ':') {
      return std::stol(line.substr(line.find(':') + 1));
    }
  }
  Fail(std::string("no ") + name + " in /proc/<pid>/status");
}

int IgnoreXError(Display*, XErrorEvent*) { return 0; }

class Probe {
 public:
  Probe() {
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) Fail("cannot open the display: run under scripts/with-display");
    int event_base, error_base, major, minor;
    if (!XTestQueryExtension(display_, &event_base, &error_base, &major, &minor)) {
      Fail("the display has no XTest");
    }
    if (!XDamageQueryExtension(display_, &damage_event_, &error_base)) {
      Fail("the display has no DAMAGE extension");
    }
    XSetErrorHandler(&IgnoreXError);
    root_ = DefaultRootWindow(display_);
    pid_atom_ = XInternAtom(display_, "_NET_WM_PID", False);
    XSelectInput(display_, root_, SubstructureNotifyMask);
    XSync(display_, False);
  }
  ~Probe() { XCloseDisplay(display_); }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  Display* X() { return display_; }

  struct Started {
    pid_t pid = -1;
    Window window = None;
    double map_ms = 0;
    double paint_ms = 0;
  };

  // Starts `program` in `directory` and waits for its window to be mapped and first painted.
  Started Start(const std::string& program, const std::string& directory) {
    XSync(display_, True);
    Started started;
    Clock::time_point t0 = Clock::now();
    started.pid = fork();
    if (started.pid < 0) Fail("fork failed");
    if (started.pid == 0) {
      if (chdir(directory.c_str()) != 0) _exit(126);
      char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
      execv(program.c_str(), argv);
      _exit(127);
    }
    Clock::time_point deadline = t0 + std::chrono::seconds(30);
    std::optional<Clock::time_point> mapped;
    XEvent event;
    while (true) {
      if (!NextEvent(event, deadline)) Fail("no window of " + program + " was mapped and painted");
      Clock::time_point now = Clock::now();
      if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
        Window window = event.xcreatewindow.window;
        XSelectInput(display_, window, StructureNotifyMask);
        damages_[window] = XDamageCreate(display_, window, XDamageReportRawRectangles);
        // Mapped before the selection took effect: then it is mapped now.
        XWindowAttributes attributes;
        if (!mapped && XGetWindowAttributes(display_, window, &attributes) != 0 &&
            attributes.map_state != IsUnmapped && OwnedBy(window, started.pid)) {
          mapped = now;
          started.window = window;
        }
      } else if (event.type == MapNotify && event.xmap.event == event.xmap.window && !mapped &&
                 OwnedBy(event.xmap.window, started.pid)) {
        mapped = now;
        started.window = event.xmap.window;
      } else if (event.type == damage_event_ + XDamageNotify && mapped) {
        auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
        if (damage->drawable == started.window) {
          started.map_ms = Ms(*mapped - t0);
          started.paint_ms = Ms(now - t0);
          break;
        }
      }
    }
    window_ = started.window;
    pid_ = started.pid;
    return started;
  }

  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // Lets the window manager take the frame down before the next start.
    std::this_thread::sleep_for(milliseconds(300));
    XSync(display_, False);
    for (auto& [window, damage] : damages_) XDamageDestroy(display_, damage);
    damages_.clear();
    XSync(display_, True);
  }

  // Waits until the window has been still (no damage) for `quiet`.
  void WaitQuiet(milliseconds quiet) {
    XEvent event;
    Clock::time_point limit = Clock::now() + std::chrono::seconds(30);
    while (NextEvent(event, std::min(Clock::now() + quiet, limit))) {
      if (Clock::now() > limit) Fail("the window never settled");
    }
  }

  void Click(int x, int y, bool timed_release = false) {
    int sx = 0, sy = 0;
    Window child;
    XTranslateCoordinates(display_, window_, root_, x, y, &sx, &sy, &child);
    XTestFakeMotionEvent(display_, -1, sx, sy, CurrentTime);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
    if (timed_release) return;
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
  }

  // Presses OK, then the click (its release) is timed to the picture on screen.
  double TimeOkToPicture(const toolkit::Raster& picture) {
    Click(kButton1.left + kButton1.width / 2, kButton1.top + kButton1.height / 2, true);
    // The pressed button repaints; that is before the click.
    WaitQuiet(milliseconds(100));
    Clock::time_point t0 = Clock::now();
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XFlush(display_);
    Clock::time_point deadline = t0 + std::chrono::seconds(30);
    std::optional<Clock::time_point> last_damage;
    XEvent event;
    while (true) {
      if (!NextEvent(event, deadline)) Fail("the picture never showed");
      if (event.type == damage_event_ + XDamageNotify) {
        auto* damage = reinterpret_cast<XDamageNotifyEvent*>(&event);
        const XRectangle& a = damage->area;
        if (damage->drawable == window_ && Intersects(kImage1, a)) {
          last_damage = Clock::now();
        }
      }
      if (last_damage && XPending(display_) == 0) {
        if (ShowsPicture(display_, window_, picture)) return Ms(*last_damage - t0);
      }
    }
  }

  // Clicks OK and waits, untimed, until `picture` shows.
  void ShowPicture(const toolkit::Raster& picture) {
    Click(kButton1.left + kButton1.width / 2, kButton1.top + kButton1.height / 2);
    Clock::time_point deadline = Clock::now() + std::chrono::seconds(30);
    while (!ShowsPicture(display_, window_, picture)) {
      if (Clock::now() > deadline) Fail("the picture never showed");
      std::this_thread::sleep_for(milliseconds(10));
    }
    WaitQuiet(milliseconds(200));
  }

  // Lines of the list: their vertical centres, from the ink of their text.
  std::vector<int> ListLines() {
    Shot shot(display_, window_, kListInterior);
    std::vector<int> centres;
    int band_top = -1;
    for (int y = kListInterior.top; y <= kListInterior.Bottom(); ++y) {
      bool ink = false;
      for (int x = kListInterior.left; y < kListInterior.Bottom() && x < kListInterior.Right();
           ++x) {
        const Rgb& c = shot.At(x, y);
        ink = ink || (299 * c.r + 587 * c.g + 114 * c.b) / 1000 < 100;
      }
      if (ink && band_top < 0) band_top = y;
      if (!ink && band_top >= 0 && y - band_top > 3) {
        centres.push_back((band_top + y) / 2);
        band_top = -1;
      }
    }
    return centres;
  }

  // Clicks a line of the list and waits until the list has repainted.
  void SelectLine(int centre_y) {
    Click(kListInterior.left + 20, centre_y);
    WaitQuiet(milliseconds(150));
  }

  pid_t Pid() const { return pid_; }

 private:
  bool OwnedBy(Window window, pid_t pid) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool owned = false;
    if (XGetWindowProperty(display_, window, pid_atom_, 0, 1, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) == Success &&
        data != nullptr) {
      owned = format == 32 && count == 1 &&
              *reinterpret_cast<unsigned long*>(data) == static_cast<unsigned long>(pid);
      XFree(data);
    }
    return owned;
  }

  // The next event, or false once `deadline` has passed.
  bool NextEvent(XEvent& event, Clock::time_point deadline) {
    while (XPending(display_) == 0) {
      auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) return false;
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, static_cast<int>(std::min<long long>(left, 1000)));
    }
    XNextEvent(display_, &event);
    return true;
  }

  Display* display_ = nullptr;
  Window root_ = None;
  Atom pid_atom_ = None;
  int damage_event_ = 0;
  std::map<Window, Damage> damages_;
  Window window_ = None;
  pid_t pid_ = -1;
};

// The picture as the window's picture area holds it.
std::unique_ptr<toolkit::TPicture> Load(const std::string& path) {
  auto picture = std::make_unique<toolkit::TPicture>();
  picture->SetVisibleRegion([] { return toolkit::PictureRegion{kImage1.width, kImage1.height}; });
  picture->LoadFromFile(path);
  return picture;
}

// The first GTK 3 program on a display probes OpenGL, loading Mesa (tens of megabytes), and
// leaves what it found on the root window (GDK_VISUALS) for every later one. One start before
// measuring makes each measured start a later one, as it is in a desktop session.
void WarmUp(Probe& probe, const std::string& program, const std::string& directory) {
  probe.Start(program, directory);
  probe.Stop();
}

constexpr auto kIdleTime = std::chrono::seconds(10);

void MeasureIdle(const std::string& key, pid_t pid) {
  Usage before = ReadUsage(pid);
  std::this_thread::sleep_for(kIdleTime);
  Usage after = ReadUsage(pid);
  PrintValue(key + ".cpu_ms", after.cpu_ms - before.cpu_ms);
  PrintValue(key + ".wakeups", after.wakeups - before.wakeups);
  PrintValue(key + ".threads", after.threads);
}

// `programs`: NAME=PATH each; the figures are startup.NAME.map and startup.NAME.paint.
int Startup(int rounds, const std::vector<std::string>& programs) {
  std::vector<std::pair<std::string, std::string>> named;
  for (const std::string& program : programs) {
    std::size_t equals = program.find('=');
    if (equals == std::string::npos) Fail("a program to start is NAME=PATH, not " + program);
    named.emplace_back(program.substr(0, equals), program.substr(equals + 1));
  }
  Probe probe;
  const testing_support::TempDirectory temp("window-probe-");
  const std::string directory = temp.Path().string();
  std::map<std::string, std::vector<double>> series;
  // One start of each first, untimed: the page cache then holds the programs and their
  // libraries, as it does for every start after the first on a desktop.
  for (const auto& [name, path] : named) WarmUp(probe, path, directory);
  // One start of each per round, in an order that rotates from round to round.
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < named.size(); ++i) {
      const auto& [name, path] = named[(i + static_cast<std::size_t>(round)) % named.size()];
      Probe::Started s = probe.Start(path, directory);
      series["startup." + name + ".map"].push_back(s.map_ms);
      series["startup." + name + ".paint"].push_back(s.paint_ms);
      probe.Stop();
    }
  }
  for (const auto& [key, values] : series) PrintSeries(key, values);
  return 0;
}

int Session(const std::string& program, const std::string& directory, int rounds,
            const std::string& key, bool idle) {
  std::unique_ptr<toolkit::TPicture> large_picture = Load(directory + "/1.jpg");
  std::unique_ptr<toolkit::TPicture> small_picture = Load(directory + "/2.jpg");
  const toolkit::Raster* large = large_picture->Graphic();
  const toolkit::Raster* small = small_picture->Graphic();
  if (large->Width() < kImage1.width || large->Height() < kImage1.height ||
      small->Width() < kImage1.width || small->Height() < kImage1.height) {
    Fail("both pictures must cover the picture area");
  }
  Probe probe;
  WarmUp(probe, program, directory);
  probe.Start(program, directory);
  pid_t pid = probe.Pid();
  probe.WaitQuiet(milliseconds(500));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  if (idle) MeasureIdle("idle.ours.fresh", pid);

  std::vector<int> lines = probe.ListLines();
  if (lines.size() != 2) Fail("the list does not show two lines");
  probe.SelectLine(lines[0]);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  long empty_kb = StatusKb(pid, "VmRSS");
  double first_ms = probe.TimeOkToPicture(*large);
  probe.WaitQuiet(milliseconds(500));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  PrintValue("memory." + key + ".empty_kb", empty_kb);
  PrintValue("memory." + key + ".settled_kb", StatusKb(pid, "VmRSS"));
  PrintValue("memory." + key + ".peak_kb", StatusKb(pid, "VmHWM"));
  PrintValue("ok." + key + ".first_ms", first_ms);
  if (idle) MeasureIdle("idle.ours.shown", pid);

  // Each round: the small picture (untimed), so that the large one changes the screen again; a
  // full decode of the large one in this process; OK pressed for it.
  std::vector<double> ok_ms, full_ms;
  for (int round = 0; round < rounds; ++round) {
    probe.SelectLine(lines[1]);
    probe.ShowPicture(*small);
    Clock::time_point t0 = Clock::now();
    testing_support::DecodeReference(directory + "/1.jpg");
    full_ms.push_back(Ms(Clock::now() - t0));
    probe.SelectLine(lines[0]);
    ok_ms.push_back(probe.TimeOkToPicture(*large));
    probe.WaitQuiet(milliseconds(200));
  }
  PrintSeries("ok." + key + ".ours", ok_ms);
  PrintSeries("ok." + key + ".full", full_ms);
  probe.Stop();
  return 0;
}

int Presses(const std::string& program, const std::string& directory, int presses,
            const std::vector<std::string>& pictures) {
  std::unique_ptr<toolkit::TPicture> small_picture = Load(directory + "/2.jpg");
  std::vector<std::unique_ptr<toolkit::TPicture>> large_pictures;
  for (const std::string& path : pictures) large_pictures.push_back(Load(path));
  const auto copy_to_1 = [&directory](const std::string& path) {
    std::filesystem::copy_file(path, directory + "/1.jpg",
                               std::filesystem::copy_options::overwrite_existing);
  };
  copy_to_1(pictures[0]);
  Probe probe;
  WarmUp(probe, program, directory);
  probe.Start(program, directory);
  pid_t pid = probe.Pid();
  probe.WaitQuiet(milliseconds(500));
  std::vector<int> lines = probe.ListLines();
  if (lines.size() != 2) Fail("the list does not show two lines");
  probe.SelectLine(lines[0]);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long empty_kb = StatusKb(pid, "VmRSS");
  for (int press = 0; press < presses; ++press) {
    if (press % 2 == 1) {
      probe.SelectLine(lines[1]);
      probe.ShowPicture(*small_picture->Graphic());
      continue;
    }
    const std::size_t next = static_cast<std::size_t>(press / 2) % pictures.size();
    copy_to_1(pictures[next]);
    probe.SelectLine(lines[0]);
    probe.ShowPicture(*large_pictures[next]->Graphic());
  }
  probe.WaitQuiet(milliseconds(500));
  std::this_thread::sleep_for(std::chrono::seconds(2));
  PrintValue("memory.presses.empty_kb", empty_kb);
  PrintValue("memory.presses.settled_kb", StatusKb(pid, "VmRSS"));
  PrintValue("memory.presses.peak_kb", StatusKb(pid, "VmHWM"));
  probe.Stop();
  return 0;
}

int Idle(const std::string& program) {
  Probe probe;
  const testing_support::TempDirectory temp("window-probe-");
  const std::string directory = temp.Path().string();
  WarmUp(probe, program, directory);
  probe.Start(program, directory);
  probe.WaitQuiet(milliseconds(500));
  std::this_thread::sleep_for(std::chrono::seconds(1));
  MeasureIdle("idle.floor", probe.Pid());
  PrintValue("memory.floor.rss_kb", StatusKb(probe.Pid(), "VmRSS"));
  probe.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    if (args.size() >= 3 && args[0] == "startup") {
      return Startup(std::stoi(args[1]), {args.begin() + 2, args.end()});
    }
    if ((args.size() == 5 || (args.size() == 6 && args[5] == "idle")) && args[0] == "session")
      return Session(args[1], args[2], std::stoi(args[3]), args[4], args.size() == 6);
    if (args.size() >= 5 && args[0] == "presses") {
      return Presses(args[1], args[2], std::stoi(args[3]), {args.begin() + 4, args.end()});
    }
    if (args.size() == 2 && args[0] == "idle") return Idle(args[1]);
  } catch (const std::exception& error) {
    Fail(error.what());
  }
  std::cerr << "usage: window_probe startup ROUNDS NAME=PROGRAM...\n"
               "       window_probe session PROGRAM DIRECTORY ROUNDS KEY [idle]\n"
               "       window_probe presses PROGRAM DIRECTORY PRESSES PICTURE...\n"
               "       window_probe idle PROGRAM\n";
  return 2;
}
