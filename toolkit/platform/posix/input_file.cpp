#include "toolkit/platform/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <new>

namespace toolkit {

namespace {

int Descriptor(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

std::unique_ptr<InputFile> InputFile::Open(const std::string& name) {
  // Non-blocking, so that a pipe under the picture's name cannot hold the window up at open.
  int fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  struct stat status = {};
  if (fd >= 0 && (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))) {
    close(fd);
    fd = -1;
  }
  if (fd < 0) return nullptr;
  // Memory that runs out here must not leave the file open.
  auto* file = new (std::nothrow) InputFile(fd, static_cast<std::uint64_t>(status.st_size));
  if (file == nullptr) {
    close(fd);
    throw std::bad_alloc();
  }
  return std::unique_ptr<InputFile>(file);
}

InputFile::~InputFile() { close(Descriptor(handle_)); }

std::ptrdiff_t InputFile::Read(void* buffer, std::size_t size) noexcept {
  while (true) {
    ssize_t count = read(Descriptor(handle_), buffer, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

bool InputFile::Rewind() noexcept { return lseek(Descriptor(handle_), 0, SEEK_SET) == 0; }

}  // namespace toolkit
