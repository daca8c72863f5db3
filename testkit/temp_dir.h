#pragma once

#include <filesystem>
#include <string_view>

namespace testing_support {

// A fresh empty directory under the system's temporary directory, its name starting with
// `prefix`; removed with everything in it when this goes.
class TempDirectory {
 public:
  explicit TempDirectory(std::string_view prefix = "horoscope-test-");
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A fresh directory that is also the current working directory while the object lives: the
// program reads its pictures from there.
class ScopedWorkingDirectory {
 public:
  ScopedWorkingDirectory();
  ~ScopedWorkingDirectory();
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

  const std::filesystem::path& Path() const { return directory_.Path(); }

 private:
  std::filesystem::path previous_;
  TempDirectory directory_;
};

// How many files the process has open, to show a failed load leaves none behind. On Windows only
// the files of the working directory count, which is where the tests put their pictures.
int OpenFileCount();

}  // namespace testing_support
