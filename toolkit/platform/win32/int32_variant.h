#pragma once

// Microsoft Active Accessibility passes a child's identifier, a role and a state each as a
// VARIANT that holds a 32-bit integer.

#include "toolkit/platform/win32/windows_api.h"
// After <windows.h>, which it needs.
#include <oleauto.h>

namespace toolkit::win32 {

inline VARIANT Int32Variant(LONG value) {
  VARIANT variant;
  VariantInit(&variant);
  variant.vt = VT_I4;
  variant.lVal = value;
  return variant;
}

}  // namespace toolkit::win32
