#pragma once

// Libraries of Windows' own that the program loads only when it needs them, and then from the
// system directory alone: never from the program's folder or the current directory, where
// anyone may have left a file of the same name.

#include "toolkit/platform/win32/windows_api.h"

namespace toolkit::win32 {

// The library `name` ("dbghelp.dll") from the system directory; null where it is not there.
inline HMODULE LoadSystemLibrary(const wchar_t* name) {
  return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// The function `name` of a loaded library as `Function`, the type of the function's declaration
// (decltype(&SymCleanup)); null where the library has no such function.
template <class Function>
Function Resolve(HMODULE library, const char* name) {
  // Through void(*)(): the one function pointer type GCC converts from without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)));
}

}  // namespace toolkit::win32
