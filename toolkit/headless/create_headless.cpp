#include "toolkit/headless/headless_widgetset.h"

namespace toolkit {

std::unique_ptr<WidgetSet> CreateWidgetSet() { return std::make_unique<HeadlessWidgetSet>(); }

}  // namespace toolkit
