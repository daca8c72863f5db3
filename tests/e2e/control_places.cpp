/*
 * Builds the map from control names to rectangles in two independent ways: by looking controls up
 * by role in a process's accessibility tree, or by parsing what a child command prints. Neither
 * keeps state between calls, so each call reads the places afresh.
 */
#include "tests/e2e/control_places.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "tests/support/accessible_tree.h"

namespace e2e {

ControlPlaces AccessiblePlaces(pid_t pid) {
  if (!testing_support::ConnectToAccessibilityBus()) {
    throw std::runtime_error("no accessibility bus: run under dbus-run-session");
  }
  testing_support::Accessible application = testing_support::FindAccessibleApplication(pid);
  if (!application) return {};
  const testing_support::AccessibleTree tree(application.get());
  // The controls of each role in the form's order; the list is the scrolled pane that frames
  // its lines.
  const struct {
    const char* control;
    AtspiRole role;
    // Counts from 0 within the role, not over the whole form: Label3 is index 2 among the labels.
    int index;
  } controls[] = {
      {"ListBox1", ATSPI_ROLE_SCROLL_PANE, 0}, {"Label1", ATSPI_ROLE_LABEL, 0},
      {"Label2", ATSPI_ROLE_LABEL, 1},         {"Label3", ATSPI_ROLE_LABEL, 2},
      {"Label4", ATSPI_ROLE_LABEL, 3},         {"Button1", ATSPI_ROLE_PUSH_BUTTON, 0},
      {"Button2", ATSPI_ROLE_PUSH_BUTTON, 1},  {"Image1", ATSPI_ROLE_IMAGE, 0},
  };
  ControlPlaces places;
  for (const auto& control : controls) {
    AtspiAccessible* object = tree.Nth(control.role, control.index);
    // One control not found discards the places already gathered, so the caller gets all eight or
    // an empty map.
    if (object == nullptr) return {};
    places[control.control] = testing_support::Extents(object);
  }
  return places;
}

ControlPlaces PrintedPlaces(const std::string& command) {
  struct Close {
    void operator()(FILE* pipe) const { pclose(pipe); }
  };
  std::unique_ptr<FILE, Close> pipe(popen(command.c_str(), "r"));
  if (!pipe) throw std::runtime_error("cannot run " + command);
  std::string output;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) output += buffer;
  // release() takes the stream from the deleter, so it is closed once and the exit status can be
  // checked; the deleter still closes it if reading throws.
  if (pclose(pipe.release()) != 0) throw std::runtime_error(command + " failed:\n" + output);
  ControlPlaces places;
  std::istringstream lines(output);
  std::string name;
  testing_support::Rect place;
  // Stops at the first group that doesn't parse; a repeated name keeps its last place.
  while (lines >> name >> place.left >> place.top >> place.width >> place.height) {
    places[name] = place;
  }
  return places;
}

}  // namespace e2e
