#pragma once

#include <gtk/gtk.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>

namespace toolkit {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectUnref>;

// GTK rejects malformed UTF-8 (with a warning and an empty text); show the rest instead.
std::string ValidUtf8(std::string_view text);

// Gives a widget that GTK knows only as a drawing its role and name for assistive technologies.
// Setting the name tells screen readers of the change.
void SetAccessibleRole(GtkWidget* widget, AtkRole role);
void SetAccessibleName(GtkWidget* widget, std::string_view name);

// Nothing may unwind through GTK's C frames: every callback runs its work through this.
template <class Work>
void Guarded(const char* where, Work&& work) noexcept {
  try {
    work();
  } catch (const std::exception& error) {
    g_warning("%s: %s", where, error.what());
  } catch (...) {
    g_warning("%s: unknown error", where);
  }
}

// Marks a change a peer makes to its own widgets, whose signals are then no user input.
class MirroringScope {
 public:
  explicit MirroringScope(int& depth) : depth_(depth) { ++depth_; }
  ~MirroringScope() { --depth_; }
  MirroringScope(const MirroringScope&) = delete;
  MirroringScope& operator=(const MirroringScope&) = delete;

 private:
  int& depth_;
};

}  // namespace toolkit
