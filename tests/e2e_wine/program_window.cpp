/*
 * Starts a program as a child process and tells its windows from others by process id. The
 * constructor fills process_ and window_, and the later calls test these: a failed start leaves
 * process_ zeroed, so no window is counted, no close is posted and the destructor has nothing to
 * end. error_ keeps the last failure, so after a failed start CloseAndWait returns false with the
 * constructor's reason still in place.
 */
#include "program_window.h"

#include <cstdio>
#include <vector>

namespace wine_probe {
namespace {

struct Search {
  DWORD process_id;
  std::vector<HWND> windows;
};

BOOL CALLBACK CollectVisibleWindow(HWND window, LPARAM search_address) {
  auto* search = reinterpret_cast<Search*>(search_address);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->process_id && IsWindowVisible(window)) search->windows.push_back(window);
  return TRUE;
}

// The visible top-level windows of the process, topmost first.
std::vector<HWND> VisibleWindows(DWORD process_id) {
  Search search{process_id, {}};
  EnumWindows(CollectVisibleWindow, reinterpret_cast<LPARAM>(&search));
  return search.windows;
}

std::string WithError(const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "%s (error %lu)", what, GetLastError());
  return text;
}

}  // namespace

std::wstring WindowsPath(std::wstring path) {
  if (!path.starts_with(L"/")) return path;
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  // /opt/a.exe becomes Z:\opt\a.exe. An empty path has already returned unchanged above, which the
  // constructor relies on for an empty directory.
  return L"Z:" + path;
}

ProgramWindow::ProgramWindow(const std::wstring& program, const std::wstring& directory) {
  const std::wstring path = WindowsPath(program);
  const std::wstring folder = WindowsPath(directory);
  // CreateProcessW may write to its command line, so it gets a buffer of its own; the quotes keep
  // a path with spaces one argument.
  std::wstring command_line = L"\"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process_)) {
    process_ = {};
    error_ = WithError("cannot start the program");
    return;
  }
  for (int tries = 0; tries < 300 && window_ == nullptr; ++tries) {
    Sleep(100);
    const std::vector<HWND> windows = VisibleWindows(process_.dwProcessId);
    if (!windows.empty()) window_ = windows.front();
  }
  if (window_ == nullptr) error_ = "the program showed no window";
}

ProgramWindow::~ProgramWindow() {
  if (process_.hProcess == nullptr) return;
  if (WaitForSingleObject(process_.hProcess, 0) != WAIT_OBJECT_0) {
    TerminateProcess(process_.hProcess, 1);
  }
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

int ProgramWindow::VisibleWindowCount() const {
  if (process_.hProcess == nullptr) return 0;
  return static_cast<int>(VisibleWindows(process_.dwProcessId).size());
}

bool ProgramWindow::CloseAndWait() {
  if (window_ == nullptr) return false;
  // Posted, not sent: the call returns at once, and the 10 s wait below also covers the time the
  // program takes to handle the message.
  PostMessageW(window_, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) {
    error_ = "the program did not end after its window was closed";
    return false;
  }
  DWORD exit_code = 1;
  if (!GetExitCodeProcess(process_.hProcess, &exit_code)) {
    error_ = WithError("cannot read the program's exit code");
    return false;
  }
  if (exit_code != 0) {
    error_ = "the program ended with exit code " + std::to_string(exit_code);
    return false;
  }
  return true;
}

}  // namespace wine_probe
