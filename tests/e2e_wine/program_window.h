#pragma once

// What the probes that run beside the Windows program under Wine share: starting the program,
// waiting for its window, and closing it as its close box would.

#include <windows.h>

#include <string>

namespace wine_probe {

// A path given on the command line as Windows sees it: a path of the machine that runs Wine
// (/…) lies on Wine's drive Z:, that machine's root.
std::wstring WindowsPath(std::wstring path);

class ProgramWindow {
 public:
  // Starts `program` in `directory` (empty: this one) and waits up to 30 s for its first visible
  // top-level window. Window() is null when none came; Error() then says why.
  ProgramWindow(const std::wstring& program, const std::wstring& directory);
  // Ends the program if it still runs.
  ~ProgramWindow();
  ProgramWindow(const ProgramWindow&) = delete;
  ProgramWindow& operator=(const ProgramWindow&) = delete;

  HWND Window() const { return window_; }
  DWORD ProcessId() const { return process_.dwProcessId; }
  const std::string& Error() const { return error_; }

  // How many top-level windows the program shows now: its window, and any box it has opened.
  int VisibleWindowCount() const;

  // Closes the window as its close box would and waits for the program to end: true when it
  // ended with exit code 0; otherwise Error() says what happened.
  bool CloseAndWait();

 private:
  PROCESS_INFORMATION process_{};
  HWND window_ = nullptr;
  std::string error_;
};

}  // namespace wine_probe
