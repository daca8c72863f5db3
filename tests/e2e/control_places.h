#pragma once

// Where a screen reader finds each control of the program's window: by the control's name in the
// layout description, its place on the window's client area.

#include <sys/types.h>

#include <map>
#include <string>

#include "testkit/geometry.h"

namespace e2e {

using ControlPlaces = std::map<std::string, testing_support::Rect>;

// The GTK program's, through AT-SPI, as its process `pid` reports them; started with its
// accessibility bridge on. Empty until the program has reached the accessibility registry with
// every control; throws std::runtime_error when there is no accessibility bus.
ControlPlaces AccessiblePlaces(pid_t pid);

// What `command` prints: a line "NAME LEFT TOP WIDTH HEIGHT" for each control. Under Wine the X
// server sees no child controls, so a Windows program run beside the program reads them as a
// screen reader on Windows does. Throws std::runtime_error when the command fails.
ControlPlaces PrintedPlaces(const std::string& command);

}  // namespace e2e
