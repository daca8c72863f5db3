#pragma once

#include <filesystem>

namespace testing_support {

// A fresh directory that is also the current working directory while the object lives: the
// program reads its pictures from there.
class ScopedWorkingDirectory {
 public:
  ScopedWorkingDirectory();
  ~ScopedWorkingDirectory();
  ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
  ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// How many files the process has open, to show a failed load leaves none behind. On Windows only
// the files of the working directory count, which is where the tests put their pictures.
int OpenFileCount();

}  // namespace testing_support
