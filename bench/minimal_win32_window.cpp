// The floor of the platform for start-up on Windows: the least a Win32 program with one window,
// one list and one button does. Same window size and place, the same list texts, the same
// manifest and message font as the horoscope window; nothing of our own.

#include <windows.h>

#include <initializer_list>

namespace {

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Destroying the window does not end the message loop by itself; the posted quit message does.
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProcedure;
  window_class.hInstance = instance;
  window_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // Windows expects a system colour index plus one here, so that index 0 is distinct from a null
  // brush.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = L"MinimalWindow";
  if (RegisterClassExW(&window_class) == 0) return 1;

  // WS_CLIPCHILDREN keeps the window's background painting off the list and the button.
  constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
  RECT frame{0, 0, 591, 487};
  // 591 x 487 is the client size. The call grows the rectangle outwards, so left and top can turn
  // negative: a left of -8 and a right of 599 give a width of 607.
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  HWND window = CreateWindowExW(WS_EX_CONTROLPARENT, L"MinimalWindow", L"Form1", kStyle, 538, 236,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                nullptr, instance, nullptr);
  if (window == nullptr) return 1;

  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  // Stays null if the metrics cannot be read; the controls then use the system font and nothing is
  // deleted at the end.
  HFONT font = nullptr;
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    font = CreateFontIndirectW(&metrics.lfMessageFont);
  }
  // LBS_NOINTEGRALHEIGHT keeps the height at 251 instead of shrinking it to whole lines.
  HWND list = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"LISTBOX", L"",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 64, 152,
      192, 251, window, nullptr, instance, nullptr);
  HWND button = CreateWindowExW(0, L"BUTTON", L"\u041E\u041A", WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                                78, 434, 180, 32, window, nullptr, instance, nullptr);
  // Controls do not inherit a font from their parent, so each must be sent it.
  for (HWND control : {list, button}) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  // "Год Дракона", "Год Змеи".
  SendMessageW(list, LB_ADDSTRING, 0,
               reinterpret_cast<LPARAM>(L"\u0413\u043E\u0434 \u0414\u0440\u0430\u043A\u043E"
                                        L"\u043D\u0430"));
  SendMessageW(list, LB_ADDSTRING, 0,
               reinterpret_cast<LPARAM>(L"\u0413\u043E\u0434 \u0417\u043C\u0435\u0438"));
  ShowWindow(window, show);
  // Paints now instead of waiting for the loop to find its queue empty.
  UpdateWindow(window);

  MSG message;
  // GetMessageW returns 0 for the quit message and -1 on an error; both end the loop.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Handles Tab between the WS_TABSTOP controls; a message it has processed must not be
    // dispatched again.
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // Deleted only after the loop, since the controls draw with the font without owning it.
  if (font != nullptr) DeleteObject(font);
  return static_cast<int>(message.wParam);
}
