// Starts the Windows program under Wine and asks its window for the client area's accessible
// object, as the accessibility library asks on a screen reader's behalf (WM_GETOBJECT with
// OBJID_CLIENT, from another process). Then checks that the program goes on: its window the only
// one it shows (no error box), and closing it ends the program with exit code 0.
//
//   object_request_probe PROGRAM PICTURES_DIRECTORY ANSWER
//
// ANSWER is what the window must answer: "object", an object of its own (a positive result), or
// "default", the default window procedure's answer (0), which leaves the accessibility library
// to make Windows' standard object. PROGRAM and PICTURES_DIRECTORY may be paths of the machine
// that runs Wine (/…).

#include <windows.h>

#include <cstdio>
#include <string_view>

#include "program_window.h"

int wmain(int argc, wchar_t** argv) {
  const std::wstring_view answer = argc == 4 ? argv[3] : L"";
  if (answer != L"object" && answer != L"default") {
    std::fputs("usage: object_request_probe PROGRAM PICTURES_DIRECTORY object|default\n", stderr);
    return 2;
  }
  wine_probe::ProgramWindow program(argv[1], argv[2]);
  HWND window = program.Window();
  if (window == nullptr) {
    std::fprintf(stderr, "%s\n", program.Error().c_str());
    return 1;
  }

  bool ok = true;
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT),
                           SMTO_ABORTIFHUNG, 10000, &result)) {
    std::fputs("FAILED: the window did not answer WM_GETOBJECT\n", stderr);
    ok = false;
  } else {
    const auto value = static_cast<LRESULT>(result);
    std::printf("WM_GETOBJECT answered %lld\n", static_cast<long long>(value));
    if (answer == L"object" ? value <= 0 : value != 0) {
      std::fprintf(stderr, "FAILED: the window's answer is not %ls\n",
                   answer == L"object" ? L"an object of its own" : L"the default one");
      ok = false;
    }
  }

  if (const int windows = program.VisibleWindowCount(); windows != 1) {
    std::fprintf(stderr, "FAILED: the program shows %d windows, not its window alone\n", windows);
    ok = false;
  }
  if (!program.CloseAndWait()) {
    std::fprintf(stderr, "FAILED: %s\n", program.Error().c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}
