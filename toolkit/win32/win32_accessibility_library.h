#pragma once

// The functions of Windows' accessibility library (oleacc.dll) through which the form gives
// screen readers its client area. The library is not linked: a library the executable imports is
// looked for in the program's own folder first, and this one is not among those Windows always
// takes from the system directory. It is loaded from the system directory alone, on first use,
// and kept for the rest of the process.

#include "toolkit/platform/win32/windows_api.h"

// After <windows.h>, which they need.
#include <ole2.h>
#include <oleacc.h>

namespace toolkit {

struct AccessibilityLibrary {
  decltype(&::AccessibleObjectFromWindow) object_from_window;
  decltype(&::CreateStdAccessibleObject) create_standard_object;
  decltype(&::LresultFromObject) result_from_object;
};

// The library's functions; null where it cannot be loaded or lacks one of them, and the form's
// window then leaves screen readers to Windows' default answer.
const AccessibilityLibrary* LoadAccessibilityLibrary();

}  // namespace toolkit
