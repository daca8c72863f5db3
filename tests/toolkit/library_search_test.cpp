// Where a Windows process finds the libraries it loads by name once the platform has limited the
// search: a library in the current directory, where the program reads its pictures, is found
// before and not after; the system's own libraries still are.

#include "toolkit/platform/library_search.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "testkit/temp_dir.h"

namespace {

// Whether a load of `name` finds a library; lets go of it again.
bool Loads(const wchar_t* name) {
  HMODULE library = LoadLibraryW(name);
  if (library == nullptr) return false;
  FreeLibrary(library);
  return true;
}

TEST(LibrarySearch, LeavesTheCurrentDirectoryOutOnceLimited) {
  testing_support::ScopedWorkingDirectory folder;
  std::filesystem::copy_file(HOROSCOPE_PLANTED_LIBRARY, folder.Path() / "planted_library.dll");
  ASSERT_TRUE(Loads(L"planted_library.dll"))
      << "the ordinary search does not look in the current directory, so this test cannot show "
         "that the limited one leaves it out";

  toolkit::LimitLibrarySearchToSystem();
  EXPECT_FALSE(Loads(L"planted_library.dll"));
  // Not only the classic search order, which a library may still ask for: with the current
  // directory put back into that, a load by name still leaves it out.
  SetDllDirectoryW(nullptr);
  EXPECT_FALSE(Loads(L"planted_library.dll"));
  EXPECT_TRUE(Loads(L"oleacc.dll"));
}

}  // namespace
