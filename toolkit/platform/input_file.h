#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace toolkit {

// A regular file opened for reading by its name exactly as given (a name without a directory is
// found in the current working directory). While it is open others may read it but not write it
// where the system can enforce that; it is never inherited by child processes. Anything that is
// not a regular file (a directory, a pipe, a device) cannot be opened: reading one could block
// or never end.
class InputFile {
 public:
  // Null when there is no such regular file or it cannot be opened.
  static std::unique_ptr<InputFile> Open(const std::string& name);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Reads up to `size` bytes: the count read, 0 at the end of the file, -1 on a read error.
  std::ptrdiff_t Read(void* buffer, std::size_t size) noexcept;
  // Back to the first byte; false on failure.
  bool Rewind() noexcept;
  // The size when the file was opened.
  std::uint64_t Size() const { return size_; }

 private:
  InputFile(std::intptr_t handle, std::uint64_t size) : handle_(handle), size_(size) {}

  // The system's handle of the open file, a descriptor or a Windows HANDLE, in an integer wide
  // enough for either; each system's implementation converts it back.
  std::intptr_t handle_ = 0;
  std::uint64_t size_ = 0;
};

}  // namespace toolkit
