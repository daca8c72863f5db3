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
// How the end of each interval is seen: bench/window_watch.h (mapped, painted) and
// bench/horoscope_window.h (picture on screen). Nothing in the program is changed or hooked for
// this.

#include <sys/types.h>

#include <chrono>
#include <exception>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bench/horoscope_window.h"
#include "bench/process_usage.h"
#include "bench/series.h"
#include "bench/stopwatch.h"
#include "bench/window_watch.h"
#include "testkit/reference_decoder.h"
#include "testkit/temp_dir.h"
#include "toolkit/picture.h"

namespace {

using bench::Clock;
using bench::HoroscopeWindow;
using bench::Ms;
using bench::ProcessUsage;
using bench::ReadProcessUsage;
using bench::StatusKb;
using bench::WindowWatch;
using bench::WriteSeries;
using std::chrono::milliseconds;

template <class T>
void PrintValue(const std::string& key, T value) {
  std::cout << key << "\t" << value << "\n";
}

// The picture as the window's picture area holds it.
std::unique_ptr<toolkit::TPicture> Load(const std::string& path) {
  auto picture = std::make_unique<toolkit::TPicture>();
  picture->SetVisibleRegion([] {
    return toolkit::PictureRegion{HoroscopeWindow::PictureArea().width,
                                  HoroscopeWindow::PictureArea().height};
  });
  picture->LoadFromFile(path);
  return picture;
}

// The first GTK 3 program on a display probes OpenGL, loading Mesa (tens of megabytes), and
// leaves what it found on the root window (GDK_VISUALS) for every later one. One start before
// measuring makes each measured start a later one, as it is in a desktop session.
void WarmUp(WindowWatch& probe, const std::string& program, const std::string& directory) {
  probe.Start(program, directory);
  probe.Stop();
}

// Starts `program` for measuring, after a warm-up start, and waits until its window is still.
void StartWarm(WindowWatch& probe, const std::string& program, const std::string& directory) {
  WarmUp(probe, program, directory);
  probe.Start(program, directory);
  probe.WaitQuiet(milliseconds(500));
}

// The vertical centres of the list's two lines.
std::vector<int> TwoListLines(HoroscopeWindow& window) {
  std::vector<int> lines = window.ListLines();
  if (lines.size() != 2) throw std::runtime_error("the list does not show two lines");
  return lines;
}

constexpr auto kIdleTime = std::chrono::seconds(10);

void MeasureIdle(const std::string& key, pid_t pid) {
  ProcessUsage before = ReadProcessUsage(pid);
  std::this_thread::sleep_for(kIdleTime);
  ProcessUsage after = ReadProcessUsage(pid);
  PrintValue(key + ".cpu_ms", after.cpu_ms - before.cpu_ms);
  PrintValue(key + ".wakeups", after.wakeups - before.wakeups);
  PrintValue(key + ".threads", after.threads);
}

// `programs`: NAME=PATH each; the figures are startup.NAME.map and startup.NAME.paint.
int Startup(int rounds, const std::vector<std::string>& programs) {
  std::vector<std::pair<std::string, std::string>> named;
  for (const std::string& program : programs) {
    std::size_t equals = program.find('=');
    if (equals == std::string::npos) {
      throw std::runtime_error("a program to start is NAME=PATH, not " + program);
    }
    named.emplace_back(program.substr(0, equals), program.substr(equals + 1));
  }
  WindowWatch probe;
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
      WindowWatch::Started s = probe.Start(path, directory);
      series["startup." + name + ".map"].push_back(s.map_ms);
      series["startup." + name + ".paint"].push_back(s.paint_ms);
      probe.Stop();
    }
  }
  for (const auto& [key, values] : series) WriteSeries(std::cout, key, values);
  return 0;
}

int Session(const std::string& program, const std::string& directory, int rounds,
            const std::string& key, bool idle) {
  std::unique_ptr<toolkit::TPicture> large_picture = Load(directory + "/1.jpg");
  std::unique_ptr<toolkit::TPicture> small_picture = Load(directory + "/2.jpg");
  const toolkit::Raster* large = large_picture->Graphic();
  const toolkit::Raster* small = small_picture->Graphic();
  const testing_support::Rect area = HoroscopeWindow::PictureArea();
  if (large->Width() < area.width || large->Height() < area.height || small->Width() < area.width ||
      small->Height() < area.height) {
    throw std::runtime_error("both pictures must cover the picture area");
  }
  WindowWatch probe;
  StartWarm(probe, program, directory);
  HoroscopeWindow window(probe);
  pid_t pid = probe.Pid();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  if (idle) MeasureIdle("idle.ours.fresh", pid);

  std::vector<int> lines = TwoListLines(window);
  window.SelectLine(lines[0]);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  long empty_kb = StatusKb(pid, "VmRSS");
  double first_ms = window.TimeOkToPicture(*large);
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
    window.SelectLine(lines[1]);
    window.ShowPicture(*small);
    Clock::time_point t0 = Clock::now();
    testing_support::DecodeReference(directory + "/1.jpg");
    full_ms.push_back(Ms(Clock::now() - t0));
    window.SelectLine(lines[0]);
    ok_ms.push_back(window.TimeOkToPicture(*large));
    probe.WaitQuiet(milliseconds(200));
  }
  WriteSeries(std::cout, "ok." + key + ".ours", ok_ms);
  WriteSeries(std::cout, "ok." + key + ".full", full_ms);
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
  WindowWatch probe;
  StartWarm(probe, program, directory);
  HoroscopeWindow window(probe);
  pid_t pid = probe.Pid();
  std::vector<int> lines = TwoListLines(window);
  window.SelectLine(lines[0]);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  const long empty_kb = StatusKb(pid, "VmRSS");
  for (int press = 0; press < presses; ++press) {
    if (press % 2 == 1) {
      window.SelectLine(lines[1]);
      window.ShowPicture(*small_picture->Graphic());
      continue;
    }
    const std::size_t next = static_cast<std::size_t>(press / 2) % pictures.size();
    copy_to_1(pictures[next]);
    window.SelectLine(lines[0]);
    window.ShowPicture(*large_pictures[next]->Graphic());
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
  WindowWatch probe;
  const testing_support::TempDirectory temp("window-probe-");
  const std::string directory = temp.Path().string();
  StartWarm(probe, program, directory);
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
    std::cerr << "window_probe: " << error.what() << "\n";
    return 1;
  }
  std::cerr << "usage: window_probe startup ROUNDS NAME=PROGRAM...\n"
               "       window_probe session PROGRAM DIRECTORY ROUNDS KEY [idle]\n"
               "       window_probe presses PROGRAM DIRECTORY PRESSES PICTURE...\n"
               "       window_probe idle PROGRAM\n";
  return 2;
}
