#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace testing_support {

// The program under test, started in a working directory of the test's choice. Killed when
// this goes, if it is still running.
class Program {
 public:
  Program(const std::filesystem::path& executable, const std::filesystem::path& directory);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  pid_t Pid() const { return pid_; }
  bool Running();
  // How the process ended ("exit code 0", "killed by signal 6"), or "still running" when it
  // has not ended within `limit`.
  std::string WaitForExit(std::chrono::milliseconds limit = std::chrono::seconds(20));

 private:
  bool Reap(int options);

  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace testing_support
