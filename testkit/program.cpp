/*
 * Runs a program as a child process and learns of its end by polling waitpid. Reap is the one
 * place that collects the exit status, and it keeps it in status_ because a child can be collected
 * once.
 */
#include "testkit/program.h"

// kill() is POSIX's, declared by <signal.h> and not by <csignal>.
#include <signal.h>  // NOLINT(modernize-deprecated-headers)
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "testkit/x11_driver.h"

namespace testing_support {

Program::Program(const std::filesystem::path& executable, const std::filesystem::path& directory) {
  pid_ = fork();
  if (pid_ < 0) throw std::system_error(errno, std::generic_category(), "fork");
  if (pid_ == 0) {
    // Only async-signal-safe calls between fork and exec.
    if (chdir(directory.c_str()) != 0) _exit(126);
    const char* path = executable.c_str();
    char* const argv[] = {const_cast<char*>(path), nullptr};
    execv(path, argv);
    // Reached when execv fails, so a program that cannot be started shows up as exit code 127.
    _exit(127);
  }
}

Program::~Program() {
  if (Running()) {
    // Running() has just found the child uncollected, so its pid cannot have passed to another
    // process. The blocking Reap then leaves no zombie.
    kill(pid_, SIGKILL);
    Reap(0);
  }
}

bool Program::Reap(int options) {
  if (status_) return true;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child runs.
  pid_t result = waitpid(pid_, &status, options);
  if (result != pid_) return false;
  status_ = status;
  return true;
}

bool Program::Running() { return !Reap(WNOHANG); }

std::string Program::WaitForExit(std::chrono::milliseconds limit) {
  if (!WaitUntil([this] { return !Running(); }, limit)) return "still running";
  if (WIFEXITED(*status_)) return "exit code " + std::to_string(WEXITSTATUS(*status_));
  if (WIFSIGNALED(*status_)) return "killed by signal " + std::to_string(WTERMSIG(*status_));
  return "ended with status " + std::to_string(*status_);
}

}  // namespace testing_support
