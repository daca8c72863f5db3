#include "toolkit/platform/debug_log_file.h"

#include <algorithm>
#include <memory>

#include "toolkit/platform/win32/utf16.h"
#include "toolkit/platform/win32/windows_api.h"

namespace toolkit {

namespace {

// How long a write may wait for a pipe's reader to take the text. A reader that reads as the
// lines come takes them well within it; one that does not read costs the program no more.
constexpr DWORD kWriteWaitMilliseconds = 100;

// An overlapped write and what it reads from, which must outlive the write.
struct PendingWrite {
  OVERLAPPED overlapped{};
  std::string text;
};

HANDLE OpenLog(const std::wstring& name) {
  // Overlapped, so that no write waits for a reader beyond the bound. Pipes open only as existing
  // files (all instances busy fails at once, it never waits); a missing file is created, and
  // others may read and append to the log meanwhile.
  constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
  constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED;
  HANDLE handle =
      CreateFileW(name.c_str(), GENERIC_WRITE, kShare, nullptr, OPEN_EXISTING, kFlags, nullptr);
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND) {
    handle =
        CreateFileW(name.c_str(), GENERIC_WRITE, kShare, nullptr, OPEN_ALWAYS, kFlags, nullptr);
  }
  return handle;
}

// Writes `write.text` at the end of a file (a pipe or device ignores the offset). Returns false
// when the write is still under way and its memory must stay.
bool WriteAtEnd(HANDLE handle, PendingWrite& write) {
  write.overlapped.Offset = 0xFFFFFFFF;
  write.overlapped.OffsetHigh = 0xFFFFFFFF;
  write.overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (write.overlapped.hEvent == nullptr) return true;
  const auto size = static_cast<DWORD>(std::min<std::size_t>(write.text.size(), 1u << 30));
  bool finished = true;
  if (!WriteFile(handle, write.text.data(), size, nullptr, &write.overlapped) &&
      GetLastError() == ERROR_IO_PENDING) {
    if (WaitForSingleObject(write.overlapped.hEvent, kWriteWaitMilliseconds) != WAIT_OBJECT_0) {
      CancelIoEx(handle, &write.overlapped);
      // The event is set once the cancelled write has ended; a write that cannot be cancelled
      // is left to end on its own, whenever that is.
      finished =
          WaitForSingleObject(write.overlapped.hEvent, kWriteWaitMilliseconds) == WAIT_OBJECT_0;
    }
  }
  if (finished) CloseHandle(write.overlapped.hEvent);
  return finished;
}

}  // namespace

void AppendToDebugLog(const std::string& path, std::string_view text) {
  // Windows ends names at the first NUL, which would name another file than the one given.
  if (path.empty() || path.find('\0') != std::string::npos) return;
  HANDLE handle = OpenLog(win32::Utf8ToUtf16(path));
  if (handle == INVALID_HANDLE_VALUE) return;
  auto write = std::make_unique<PendingWrite>();
  write->text = text;
  // A write the system still holds may yet fill in its OVERLAPPED and read its text: those
  // stay, for the rest of the process.
  if (!WriteAtEnd(handle, *write)) static_cast<void>(write.release());
  CloseHandle(handle);
}

}  // namespace toolkit
