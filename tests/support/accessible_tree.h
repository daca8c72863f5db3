#pragma once

// A program's windows as a screen reader reads them through the desktop's accessibility stack
// (AT-SPI). Needs a session bus on which the accessibility bus starts on demand, and a program
// started with its accessibility bridge on.

#include <atspi/atspi.h>
#include <sys/types.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "testkit/geometry.h"

namespace testing_support {

// An accessible object with its reference released when this goes.
struct UnrefAccessible {
  void operator()(void* object) const { g_object_unref(object); }
};
using Accessible = std::unique_ptr<AtspiAccessible, UnrefAccessible>;

// Connects this process to the accessibility bus, once; false when there is none.
bool ConnectToAccessibilityBus();

// Takes a string AT-SPI handed over, and frees it.
std::string TakeString(gchar* text);

// One object of the tree as a screen reader sees it. Roles are compared as AT-SPI's numbers:
// their names differ between releases of the accessibility stack ("push button", "button").
struct AccessibleNode {
  AtspiRole role;
  std::string name;
  AtspiRole parent_role;
  AtspiAccessible* object;  // owned by the AccessibleTree it belongs to
};

void PrintTo(const AccessibleNode& node, std::ostream* out);

// Every object below an application, depth first.
class AccessibleTree {
 public:
  explicit AccessibleTree(AtspiAccessible* root);

  const std::vector<AccessibleNode>& Nodes() const { return nodes_; }

  // The names of the objects of a role, but for those that are part of a list's item (the
  // item carries their text as its own name).
  std::vector<std::string> NamesOf(AtspiRole role) const;
  // The first object of the role and name, or null.
  AtspiAccessible* Find(AtspiRole role, const std::string& name) const;
  // The index-th object of the role (from 0) that is not part of a list's item, or null.
  AtspiAccessible* Nth(AtspiRole role, int index) const;

 private:
  void Walk(AtspiAccessible* object, AtspiRole role, int depth);

  std::vector<AccessibleNode> nodes_;
  std::vector<Accessible> kept_;
};

// The application whose process is `pid`, from the registry's desktop; null when it has none.
Accessible FindAccessibleApplication(pid_t pid);

// Where a screen reader says an object is, on its window's client area; empty when the object
// has no place.
Rect Extents(AtspiAccessible* object);

}  // namespace testing_support
