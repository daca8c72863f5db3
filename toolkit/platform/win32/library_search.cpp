#include "toolkit/platform/library_search.h"

#include "toolkit/platform/win32/system_library.h"

namespace toolkit {

void LimitLibrarySearchToSystem() {
  // Looked up, not imported: Windows Vista and 7 have it only with an update, and an import
  // that the system lacks keeps a program from starting at all.
  const auto set_default_directories = win32::Resolve<decltype(&SetDefaultDllDirectories)>(
      GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
  // Every load by name that gives no directories of its own: the system directory alone.
  if (set_default_directories != nullptr) set_default_directories(LOAD_LIBRARY_SEARCH_SYSTEM32);
  // The classic search order, which loads that ask for it (LOAD_WITH_ALTERED_SEARCH_PATH) and
  // systems without the call above still follow: without the current directory.
  SetDllDirectoryW(L"");
}

}  // namespace toolkit
