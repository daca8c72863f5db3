#include "toolkit/gtk3/gtk3_widgetset.h"

namespace toolkit {

std::unique_ptr<WidgetSet> CreateWidgetSet() { return std::make_unique<Gtk3WidgetSet>(); }

}  // namespace toolkit
