#include "toolkit/platform/debug_log_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>

namespace toolkit {

namespace {

// Writes what the file takes now. A pipe whose reader went away would raise SIGPIPE, which ends
// the process: the signal is blocked on this thread for the write, and one it raised is taken
// off again before the old mask comes back.
void WriteWhatFits(int fd, std::string_view text) {
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  sigset_t old_mask;
  if (pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask) != 0) return;
  sigset_t pending;
  sigemptyset(&pending);
  const bool already_pending = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;

  bool broken_pipe = false;
  while (!text.empty()) {
    ssize_t count = write(fd, text.data(), text.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      broken_pipe = count < 0 && errno == EPIPE;
      break;
    }
    text.remove_prefix(static_cast<std::size_t>(count));
  }

  if (broken_pipe && !already_pending) {
    const timespec no_wait{};
    while (sigtimedwait(&pipe_signal, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
}

}  // namespace

void AppendToDebugLog(const std::string& path, std::string_view text) {
  // Non-blocking: a FIFO with no reader then fails to open instead of waiting for one, a device
  // does not wait to become ready, and a write takes only what fits without waiting for room.
  // Regular files are appended to as ever.
  int fd;
  do {
    fd =
        open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return;
  WriteWhatFits(fd, text);
  close(fd);
}

}  // namespace toolkit
