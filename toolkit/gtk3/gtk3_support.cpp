/*
 * Makes text fit for GTK and sets roles and names on a widget's accessible object; names go
 * through ValidUtf8 first.
 */
#include "toolkit/gtk3/gtk3_support.h"

#include <climits>
#include <cstddef>

#include "toolkit/exception.h"

namespace toolkit {

std::string ValidUtf8(std::string_view text) {
  // A bad byte can grow to the three bytes of U+FFFD, so 536,870,911 bytes become at most
  // 1,610,612,733, still within an int.
  if (text.size() > static_cast<std::size_t>(INT_MAX / 4)) throw Exception("Text too long");
  const auto length = static_cast<gssize>(text.size());
  if (g_utf8_validate(text.data(), length, nullptr)) return std::string(text);
  gchar* valid = g_utf8_make_valid(text.data(), length);
  std::string result(valid);
  g_free(valid);
  return result;
}

void SetAccessibleRole(GtkWidget* widget, AtkRole role) {
  atk_object_set_role(gtk_widget_get_accessible(widget), role);
}

void SetAccessibleName(GtkWidget* widget, std::string_view name) {
  // Names travel to screen readers over D-Bus, which takes nothing but valid UTF-8.
  atk_object_set_name(gtk_widget_get_accessible(widget), ValidUtf8(name).c_str());
}

}  // namespace toolkit
