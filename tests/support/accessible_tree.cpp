/*
 * Reads a program's accessible objects into a flat list and searches that list.
 * FindAccessibleApplication gives the root, and the AccessibleTree constructor walks everything
 * below it once, so later changes in the program do not show. Pointers from Find and Nth are
 * borrowed: they stay valid only while the tree holds its references.
 */
#include "tests/support/accessible_tree.h"

#include <utility>

namespace testing_support {

// A failed first attempt is remembered too, so later calls return false without trying again.
bool ConnectToAccessibilityBus() {
  // atspi_init answers 0 when it connects, 1 when this process is connected already.
  static const bool connected = atspi_init() <= 1;
  return connected;
}

std::string TakeString(gchar* text) {
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

void PrintTo(const AccessibleNode& node, std::ostream* out) {
  *out << TakeString(atspi_role_get_name(node.role)) << " \"" << node.name << "\"";
}

// The root itself is not listed; its children get the application role as their parent's.
AccessibleTree::AccessibleTree(AtspiAccessible* root) { Walk(root, ATSPI_ROLE_APPLICATION, 0); }

std::vector<std::string> AccessibleTree::NamesOf(AtspiRole role) const {
  std::vector<std::string> names;
  for (const AccessibleNode& node : nodes_) {
    if (node.role == role && node.parent_role != ATSPI_ROLE_LIST_ITEM) names.push_back(node.name);
  }
  return names;
}

// Unlike NamesOf and Nth, this also matches children of list items.
AtspiAccessible* AccessibleTree::Find(AtspiRole role, const std::string& name) const {
  for (const AccessibleNode& node : nodes_) {
    if (node.role == role && node.name == name) return node.object;
  }
  return nullptr;
}

AtspiAccessible* AccessibleTree::Nth(AtspiRole role, int index) const {
  for (const AccessibleNode& node : nodes_) {
    // The index drops only on objects that pass the first two tests: with index 1 the first match
    // lowers it to 0 and the second is returned.
    if (node.role == role && node.parent_role != ATSPI_ROLE_LIST_ITEM && index-- == 0)
      return node.object;
  }
  return nullptr;
}

void AccessibleTree::Walk(AtspiAccessible* object, AtspiRole role, int depth) {
  // The window is a few levels deep; anything deeper than this is a cycle.
  if (depth > 20) return;
  const gint count = atspi_accessible_get_child_count(object, nullptr);
  for (gint i = 0; i < count; ++i) {
    Accessible child(atspi_accessible_get_child_at_index(object, i, nullptr));
    if (!child) continue;
    AccessibleNode node{atspi_accessible_get_role(child.get(), nullptr),
                        TakeString(atspi_accessible_get_name(child.get(), nullptr)), role,
                        child.get()};
    nodes_.push_back(node);
    Walk(child.get(), node.role, depth + 1);
    // Moving the reference leaves the object where it is, so node.object stays valid. Children are
    // kept before their parent, so positions in kept_ and nodes_ do not correspond.
    kept_.push_back(std::move(child));
  }
}

Accessible FindAccessibleApplication(pid_t pid) {
  Accessible desktop(atspi_get_desktop(0));
  const gint count = atspi_accessible_get_child_count(desktop.get(), nullptr);
  for (gint i = 0; i < count; ++i) {
    Accessible application(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
    if (application &&
        atspi_accessible_get_process_id(application.get(), nullptr) == static_cast<guint>(pid)) {
      return application;
    }
  }
  return nullptr;
}

Rect Extents(AtspiAccessible* object) {
  AtspiComponent* component = atspi_accessible_get_component_iface(object);
  if (component == nullptr) return {};
  AtspiRect* extents = atspi_component_get_extents(component, ATSPI_COORD_TYPE_WINDOW, nullptr);
  // Released before the null check, so both paths drop the reference.
  g_object_unref(component);
  if (extents == nullptr) return {};
  const Rect rect{extents->x, extents->y, extents->width, extents->height};
  g_boxed_free(ATSPI_TYPE_RECT, extents);
  return rect;
}

}  // namespace testing_support
