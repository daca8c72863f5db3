/*
 * Gives a test a fresh working directory and counts open files. The constructor notes the old
 * directory and enters the new one last; the destructor goes back and deletes it. The working
 * directory belongs to the whole process, so nested objects must end in reverse order.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <string>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <random>
#endif

namespace testing_support {

ScopedWorkingDirectory::ScopedWorkingDirectory() : previous_(std::filesystem::current_path()) {
#ifdef _WIN32
  std::random_device random;
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    auto candidate =
        std::filesystem::temp_directory_path() / ("horoscope-test-" + std::to_string(random()));
    // False means that the name is taken, and the next attempt draws another number.
    if (std::filesystem::create_directory(candidate)) path_ = candidate;
  }
  if (path_.empty())
    throw std::filesystem::filesystem_error("no fresh directory",
                                            std::make_error_code(std::errc::file_exists));
#else
  std::string pattern = (std::filesystem::temp_directory_path() / "horoscope-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::filesystem::filesystem_error("mkdtemp", std::make_error_code(std::errc::io_error));
  // mkdtemp has replaced the Xs in place, so the pattern is now the real path.
  path_ = pattern;
#endif
  std::filesystem::current_path(path_);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  // A test may have taken permissions away, without which remove_all could fail. Errors are
  // ignored, as a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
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
  // The count includes the descriptor this iteration itself holds, so compare two calls rather
  // than reading one.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}
#endif

}  // namespace testing_support
