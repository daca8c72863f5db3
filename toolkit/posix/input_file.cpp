#include "toolkit/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "toolkit/exception.h"

namespace toolkit {

InputFile::InputFile(const std::string& name) {
  // Non-blocking, so that a pipe under the picture's name cannot hold the window up at open.
  fd_ = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  struct stat status {};
  if (fd_ >= 0 && (fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode))) {
    close(fd_);
    fd_ = -1;
  }
  if (fd_ < 0) throw FileOpenError("Unable to open file \"" + name + "\"");
  size_ = static_cast<std::uint64_t>(status.st_size);
}

InputFile::~InputFile() { close(fd_); }

std::ptrdiff_t InputFile::Read(void* buffer, std::size_t size) noexcept {
  while (true) {
    ssize_t count = read(fd_, buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

bool InputFile::Rewind() noexcept { return lseek(fd_, 0, SEEK_SET) == 0; }

}  // namespace toolkit
