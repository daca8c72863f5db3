#include "program_window.h"

#include <cstdio>

namespace wine_probe {
namespace {

struct Search {
  DWORD process_id;
  HWND window;
};

BOOL CALLBACK FindVisibleWindow(HWND window, LPARAM search_address) {
  auto* search = reinterpret_cast<Search*>(search_address);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->process_id && IsWindowVisible(window)) {
    search->window = window;
    return FALSE;
  }
  return TRUE;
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
  return L"Z:" + path;
}

ProgramWindow::ProgramWindow(const std::wstring& program, const std::wstring& directory) {
  const std::wstring path = WindowsPath(program);
  const std::wstring folder = WindowsPath(directory);
  std::wstring command_line = L"\"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.empty() ? nullptr : folder.c_str(), &startup, &process_)) {
    process_ = {};
    error_ = WithError("cannot start the program");
    return;
  }
  Search search{process_.dwProcessId, nullptr};
  for (int tries = 0; tries < 300 && search.window == nullptr; ++tries) {
    Sleep(100);
    EnumWindows(FindVisibleWindow, reinterpret_cast<LPARAM>(&search));
  }
  window_ = search.window;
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

bool ProgramWindow::CloseAndWait() {
  if (window_ == nullptr) return false;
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
