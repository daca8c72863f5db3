// Reads the Windows program's window as a screen reader on Windows does, through Microsoft
// Active Accessibility from another process, before and after the user chooses the Dragon and
// presses OK:
//  - the client area's children: the four labels as static text named by their texts, the
//    picture area as a graphic named by its file once it shows one, the list and the two buttons
//    by their windows' objects; a point inside each drawn child hits that child (where each
//    control is, the conformance suite checks through control_places);
//  - after Dragon + OK, the years and description labels read the Dragon's texts and the picture
//    reads "1.jpg", and a watcher of name changes hears each of the three.
// Where the accessibility library under test is Wine's, its standard objects for the native
// controls know only their window texts (no roles of their own, no list items): those checks are
// made only where the library has them.
//
//   accessible_probe PROGRAM PICTURES_DIRECTORY
//
// Both may be paths of the machine that runs Wine (/…).

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "accessible_children.h"
#include "horoscope/catalogue.h"
#include "program_window.h"

namespace {

using wine_probe::Element;
using wine_probe::Ref;
using wine_probe::RoleText;
using wine_probe::Tree;

std::wstring Utf16(std::string_view text) {
  if (text.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::string Utf8(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                      nullptr, nullptr);
  return narrow;
}

// A label's text as a screen reader reads it: its lines, one after the other.
std::wstring ReadAsLines(std::string_view caption) {
  std::wstring lines = Utf16(caption);
  std::replace(lines.begin(), lines.end(), L'\r', L'\n');
  return lines;
}

bool UnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

void Print(const Tree& tree) {
  for (const Element& element : tree.elements) {
    std::printf("  %s \"%s\"%s\n", Utf8(RoleText(element.role)).c_str(), Utf8(element.name).c_str(),
                element.id == 0 ? " (window)" : "");
    for (const Element& child : element.children) {
      std::printf("    %s \"%s\"\n", Utf8(RoleText(child.role)).c_str(), Utf8(child.name).c_str());
    }
  }
}

// The names of changed objects that a screen reader watching the program hears.
std::vector<std::wstring> heard;

void CALLBACK OnNameChange(HWINEVENTHOOK, DWORD, HWND window, LONG object_id, LONG child_id, DWORD,
                           DWORD) {
  Ref<IAccessible> object;
  VARIANT child;
  VariantInit(&child);
  if (SUCCEEDED(AccessibleObjectFromEvent(window, static_cast<DWORD>(object_id),
                                          static_cast<DWORD>(child_id), object.Out(), &child)) &&
      object && child.vt == VT_I4) {
    heard.push_back(wine_probe::Name(object.Get(), child.lVal));
  }
  VariantClear(&child);
}

// Handles what has arrived for this thread (the watcher's events) for `milliseconds`.
void Pump(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (GetTickCount64() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
}

class Checks {
 public:
  void Expect(bool condition, const std::string& what) {
    if (!condition) {
      std::fprintf(stderr, "FAILED: %s\n", what.c_str());
      ok_ = false;
    }
  }
  bool Ok() const { return ok_; }

 private:
  bool ok_ = true;
};

std::string Quoted(const std::vector<std::wstring>& names) {
  std::string text;
  for (const std::wstring& name : names) text += " \"" + Utf8(name) + "\"";
  return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: accessible_probe PROGRAM PICTURES_DIRECTORY\n", stderr);
    return 2;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::fputs("COM is not available\n", stderr);
    return 1;
  }
  const bool wine = UnderWine();
  const horoscope::SignEntry& dragon = horoscope::SignCatalogue()[0];
  const horoscope::SignEntry& snake = horoscope::SignCatalogue()[1];
  const std::wstring headline = L"LУзнай свой гороскоп на 2018 год!";
  const std::wstring choose = L"Выберите год";
  Checks checks;
  {
    wine_probe::ProgramWindow program(argv[1], argv[2]);
    HWND window = program.Window();
    if (window == nullptr) {
      std::fprintf(stderr, "%s\n", program.Error().c_str());
      return 1;
    }

    Tree before = wine_probe::ReadTree(window);
    std::puts("before:");
    Print(before);
    char result[16];
    std::snprintf(result, sizeof result, "%08lx", static_cast<unsigned long>(before.result));
    checks.Expect(static_cast<bool>(before.client),
                  std::string("the window has an accessible client object (") + result + ")");
    checks.Expect(before.NamesOf(ROLE_SYSTEM_STATICTEXT) ==
                      std::vector<std::wstring>{choose, L"Label2", headline, L"Label4"},
                  "the labels, as static text in the form's order, read:" +
                      Quoted(before.NamesOf(ROLE_SYSTEM_STATICTEXT)));
    checks.Expect(before.NamesOf(ROLE_SYSTEM_GRAPHIC) == std::vector<std::wstring>{L""},
                  "one graphic, with no name before a picture shows");
    const LONG button_role = wine ? 0 : ROLE_SYSTEM_PUSHBUTTON;
    const Element* ok_button = before.Window(button_role, L"ОК");
    checks.Expect(ok_button != nullptr, "the OK button is read by name");
    checks.Expect(before.Window(button_role, L"Button2") != nullptr,
                  "the second button is read by name");
    const Element* list = before.WindowWithChildren();
    if (list != nullptr) {
      std::vector<std::wstring> items;
      for (const Element& item : list->children) items.push_back(item.name);
      checks.Expect(
          items == std::vector<std::wstring>{Utf16(dragon.list_text), Utf16(snake.list_text)},
          "the list's items read:" + Quoted(items));
    } else {
      checks.Expect(wine, "the list's items are read");
      std::puts("this accessibility library gives the list's items no objects");
    }

    // Each drawn child is where it says it is.
    for (const Element& element : before.elements) {
      if (element.id == 0) continue;
      const bool located = element.place.width > 0 && element.place.height > 0;
      checks.Expect(located, "child " + std::to_string(element.id) + " has a place on screen");
      if (!located) continue;
      VARIANT hit;
      VariantInit(&hit);
      const testing_support::Point middle = element.place.Centre();
      const bool hit_itself = SUCCEEDED(before.client->accHitTest(middle.x, middle.y, &hit)) &&
                              hit.vt == VT_I4 && hit.lVal == element.id;
      checks.Expect(hit_itself, "the middle of child " + std::to_string(element.id) + " hits it");
      VariantClear(&hit);
    }

    // A screen reader that watches the program, as it would: out of its process.
    HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, OnNameChange,
                        program.ProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    checks.Expect(hook != nullptr, "name changes can be watched");

    // The Dragon's line (the list's first), clicked; then OK, clicked.
    HWND list_window = FindWindowExW(window, nullptr, L"ListBox", nullptr);
    checks.Expect(list_window != nullptr && ok_button != nullptr, "the list and OK are windows");
    if (list_window != nullptr && ok_button != nullptr) {
      PostMessageW(list_window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
      PostMessageW(list_window, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
      PostMessageW(ok_button->window, BM_CLICK, 0, 0);
    }

    const std::wstring years = Utf16(dragon.years_text);
    const std::wstring description = ReadAsLines(dragon.description_text);
    const std::wstring picture = Utf16(dragon.picture_file);
    const std::vector<std::wstring> labels_after{choose, years, headline, description};
    Tree after;
    for (int tries = 0; tries < 100; ++tries) {
      Pump(100);
      after = wine_probe::ReadTree(window);
      if (after.NamesOf(ROLE_SYSTEM_STATICTEXT) == labels_after &&
          after.NamesOf(ROLE_SYSTEM_GRAPHIC) == std::vector<std::wstring>{picture}) {
        break;
      }
    }
    std::puts("after Dragon and OK:");
    Print(after);
    checks.Expect(after.NamesOf(ROLE_SYSTEM_STATICTEXT) == labels_after,
                  "the labels read the Dragon's years and description");
    checks.Expect(after.NamesOf(ROLE_SYSTEM_GRAPHIC) == std::vector<std::wstring>{picture},
                  "the graphic reads the Dragon's picture file");

    auto was_heard = [&](const std::wstring& name) {
      return std::find(heard.begin(), heard.end(), name) != heard.end();
    };
    for (int tries = 0;
         tries < 50 && !(was_heard(years) && was_heard(description) && was_heard(picture));
         ++tries) {
      Pump(100);
    }
    std::printf("heard:%s\n", Quoted(heard).c_str());
    checks.Expect(was_heard(years) && was_heard(description) && was_heard(picture),
                  "the watcher heard the new years, description and picture");
    if (hook != nullptr) UnhookWinEvent(hook);

    after = Tree{};
    before = Tree{};
    if (!program.CloseAndWait()) checks.Expect(false, program.Error());
  }
  CoUninitialize();
  return checks.Ok() ? 0 : 1;
}
