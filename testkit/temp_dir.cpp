#include "testkit/temp_dir.h"

#include <random>
#include <string>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace testing_support {

TempDirectory::TempDirectory(std::string_view prefix) {
  // A fresh name until one is free: create_directory makes the directory only where there was
  // none.
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path candidate =
        std::filesystem::temp_directory_path() /
        (std::string(prefix) + std::to_string(random()) + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      std::filesystem::permissions(candidate, std::filesystem::perms::owner_all);
      path_ = candidate;
      return;
    }
  }
  throw std::filesystem::filesystem_error("no fresh directory under the temporary directory",
                                          std::make_error_code(std::errc::file_exists));
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  // Tests take permissions away to make files unreadable; removal needs them back.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

ScopedWorkingDirectory::ScopedWorkingDirectory() : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(directory_.Path());
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

#ifdef _WIN32
int OpenFileCount() {
  // Neither Windows nor Wine lists a process's open files cheaply. A file that is open cannot be
  // opened again without sharing, so count the files of the working directory that refuse it.
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::current_path())) {
    if (!entry.is_regular_file()) continue;
    HANDLE handle =
        CreateFileW(entry.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      CloseHandle(handle);
    } else if (GetLastError() == ERROR_SHARING_VIOLATION) {
      ++count;
    }
  }
  return count;
}
#else
int OpenFileCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}
#endif

}  // namespace testing_support
