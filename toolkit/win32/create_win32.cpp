#include "toolkit/win32/win32_widgetset.h"

namespace toolkit {

std::unique_ptr<WidgetSet> CreateWidgetSet() { return std::make_unique<Win32WidgetSet>(); }

}  // namespace toolkit
