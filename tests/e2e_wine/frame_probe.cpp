// Starts the Windows program under Wine, waits for its window and checks where Windows itself
// puts it: the outer corner (frame included) at the layout's Left and Top, and the client area
// of the layout's ClientWidth and ClientHeight. Then closes the window as its close box would and
// expects exit code 0. The X frame that the window manager draws round a Wine window is the
// window manager's, not Windows', so the frame's corner is read here, from Windows.
//
//   frame_probe PROGRAM LEFT TOP CLIENT_WIDTH CLIENT_HEIGHT
//
// PROGRAM may be a path of the machine that runs Wine (/…).

#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "program_window.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 6) {
    std::fputs("usage: frame_probe PROGRAM LEFT TOP CLIENT_WIDTH CLIENT_HEIGHT\n", stderr);
    return 2;
  }
  const long left = std::wcstol(argv[2], nullptr, 10);
  const long top = std::wcstol(argv[3], nullptr, 10);
  const long client_width = std::wcstol(argv[4], nullptr, 10);
  const long client_height = std::wcstol(argv[5], nullptr, 10);

  wine_probe::ProgramWindow program(argv[1], L"");
  HWND window = program.Window();
  if (window == nullptr) {
    std::fprintf(stderr, "%s\n", program.Error().c_str());
    return 1;
  }

  // The window manager takes the window over after it is mapped; what Windows reports settles
  // once the two agree, so wait until it has not changed for half a second.
  RECT outer{};
  GetWindowRect(window, &outer);
  for (int steady = 0, tries = 0; steady < 5 && tries < 100; ++tries) {
    Sleep(100);
    RECT now{};
    GetWindowRect(window, &now);
    steady = SameRect(now, outer) ? steady + 1 : 0;
    outer = now;
  }
  RECT client{};
  GetClientRect(window, &client);
  POINT client_corner{0, 0};
  ClientToScreen(window, &client_corner);
  std::printf("outer corner %ld,%ld; client area at %ld,%ld of %ld x %ld\n", outer.left, outer.top,
              client_corner.x, client_corner.y, client.right, client.bottom);

  bool ok = true;
  if (outer.left != left || outer.top != top) {
    std::fprintf(stderr, "expected the outer corner at %ld,%ld\n", left, top);
    ok = false;
  }
  if (client.right != client_width || client.bottom != client_height) {
    std::fprintf(stderr, "expected a client area of %ld x %ld\n", client_width, client_height);
    ok = false;
  }
  // A frame is really there: the client area lies inside it, below its caption.
  if (client_corner.x <= outer.left || client_corner.y <= outer.top) {
    std::fputs("the window has no frame round its client area\n", stderr);
    ok = false;
  }

  if (!program.CloseAndWait()) {
    std::fprintf(stderr, "%s\n", program.Error().c_str());
    ok = false;
  }
  return ok ? 0 : 1;
}
