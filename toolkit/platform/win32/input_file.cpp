#include "toolkit/platform/input_file.h"

#include <algorithm>
#include <new>

#include "toolkit/platform/win32/utf16.h"
#include "toolkit/platform/win32/windows_api.h"

namespace toolkit {

namespace {

HANDLE OpenRegularFile(const std::string& name) {
  // Windows ends names at the first NUL: "1.jpg\0x" would open another file than the one named.
  if (name.empty() || name.find('\0') != std::string::npos) return INVALID_HANDLE_VALUE;
  // Others may read the file while we do, nobody may write it; without security attributes the
  // handle is not inherited by child processes.
  HANDLE handle = CreateFileW(win32::Utf8ToUtf16(name).c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return handle;
  // Device names (CON, NUL, COM1) and pipes open as files, but reading them may block or never
  // end. Directories do not open at all without backup semantics.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

std::unique_ptr<InputFile> InputFile::Open(const std::string& name) {
  HANDLE handle = OpenRegularFile(name);
  LARGE_INTEGER size{};
  if (handle != INVALID_HANDLE_VALUE && !GetFileSizeEx(handle, &size)) {
    CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
  }
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  // Memory that runs out here must not leave the file open.
  auto* file = new (std::nothrow)
      InputFile(reinterpret_cast<std::intptr_t>(handle), static_cast<std::uint64_t>(size.QuadPart));
  if (file == nullptr) {
    CloseHandle(handle);
    throw std::bad_alloc();
  }
  return std::unique_ptr<InputFile>(file);
}

InputFile::~InputFile() { CloseHandle(Handle(handle_)); }

std::ptrdiff_t InputFile::Read(void* buffer, std::size_t size) noexcept {
  // ReadFile counts in DWORDs; a shorter read is a valid answer to a larger request.
  const auto chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  DWORD count = 0;
  if (!ReadFile(Handle(handle_), buffer, chunk, &count, nullptr)) return -1;
  return static_cast<std::ptrdiff_t>(count);
}

bool InputFile::Rewind() noexcept {
  LARGE_INTEGER start{};
  return SetFilePointerEx(Handle(handle_), start, nullptr, FILE_BEGIN) != 0;
}

}  // namespace toolkit
