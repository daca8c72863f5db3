/*
 * Looks up three functions at run time and offers them all or not at all, so a caller need test
 * only one pointer.
 */
#include "toolkit/win32/win32_accessibility_library.h"

#include <optional>

#include "toolkit/platform/win32/system_library.h"

namespace toolkit {
namespace {

std::optional<AccessibilityLibrary> Load() {
  HMODULE library = win32::LoadSystemLibrary(L"oleacc.dll");
  if (library == nullptr) return std::nullopt;
  const AccessibilityLibrary functions{
      win32::Resolve<decltype(&::AccessibleObjectFromWindow)>(library,
                                                              "AccessibleObjectFromWindow"),
      win32::Resolve<decltype(&::CreateStdAccessibleObject)>(library, "CreateStdAccessibleObject"),
      win32::Resolve<decltype(&::LresultFromObject)>(library, "LresultFromObject"),
  };
  if (functions.object_from_window == nullptr || functions.create_standard_object == nullptr ||
      functions.result_from_object == nullptr) {
    // No pointer into the library is kept on this path, so it can be unloaded.
    FreeLibrary(library);
    return std::nullopt;
  }
  // Never freed: objects of the library's may live as long as the process.
  return functions;
}

}  // namespace

const AccessibilityLibrary* LoadAccessibilityLibrary() {
  // Load runs once, on the first call; a failure is kept as well, and later calls return null
  // without another try.
  static const std::optional<AccessibilityLibrary> library = Load();
  return library ? &*library : nullptr;
}

}  // namespace toolkit
