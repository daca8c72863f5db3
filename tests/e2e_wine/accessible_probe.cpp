// Reads the Windows program's window as a screen reader on Windows does, through Microsoft
// Active Accessibility from another process, before and after the user chooses the Dragon and
// presses OK:
//  - the client area's children: the four labels as static text named by their texts, the
//    picture area as a graphic named by its file once it shows one, the list and the two buttons
//    by their windows' objects; a point inside each drawn child hits that child;
//  - the list's and the buttons' windows and the picture area where the layout description puts
//    them, at the size it gives them;
//  - after Dragon + OK, the years and description labels read the Dragon's texts and the picture
//    reads "1.jpg", and a watcher of name changes hears each of the three.
// Where the accessibility library under test is Wine's, its standard objects for the native
// controls know only their window texts (no roles of their own, no list items): those checks are
// made only where the library has them.
//
//   accessible_probe PROGRAM PICTURES_DIRECTORY
//
// Both may be paths of the machine that runs Wine (/…).

#include <windows.h>
// After <windows.h>, which they need.
#include <ole2.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "horoscope/catalogue.h"
#include "program_window.h"
#include "tests/support/form_layout.h"

namespace {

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

VARIANT ChildId(LONG id) {
  VARIANT variant;
  VariantInit(&variant);
  variant.vt = VT_I4;
  variant.lVal = id;
  return variant;
}

// A reference released when this goes.
template <typename Interface>
class Ref {
 public:
  Ref() = default;
  explicit Ref(Interface* object) : object_(object) {}
  ~Ref() {
    if (object_ != nullptr) object_->Release();
  }
  Ref(Ref&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  Ref& operator=(Ref&& other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  Interface* Get() const { return object_; }
  Interface** Out() { return &object_; }
  Interface* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  Interface* object_ = nullptr;
};

std::wstring Name(IAccessible* object, LONG id) {
  BSTR name = nullptr;
  std::wstring result;
  if (object->get_accName(ChildId(id), &name) == S_OK && name != nullptr) {
    result.assign(name, SysStringLen(name));
  }
  SysFreeString(name);
  return result;
}

LONG Role(IAccessible* object, LONG id) {
  VARIANT role;
  VariantInit(&role);
  if (FAILED(object->get_accRole(ChildId(id), &role)) || role.vt != VT_I4) {
    VariantClear(&role);
    return 0;
  }
  return role.lVal;
}

std::wstring RoleText(LONG role) {
  wchar_t text[80] = L"";
  GetRoleTextW(static_cast<DWORD>(role), text, 80);
  return text;
}

// One child of the client area: a drawn element of the client's object (id), or a control's
// window described by that window's client object.
struct Element {
  LONG id = 0;  // the child identifier of a drawn element; 0 for a window
  HWND window = nullptr;
  LONG role = 0;
  std::wstring name;
  std::vector<Element> children;  // a window's drawn children (a list's items)
};

std::vector<Element> Children(IAccessible* object) {
  LONG count = 0;
  if (FAILED(object->get_accChildCount(&count)) || count <= 0) return {};
  std::vector<VARIANT> found(static_cast<std::size_t>(count));
  LONG obtained = 0;
  if (FAILED(AccessibleChildren(object, 0, count, found.data(), &obtained))) return {};
  std::vector<Element> elements;
  for (LONG i = 0; i < obtained; ++i) {
    VARIANT& child = found[static_cast<std::size_t>(i)];
    if (child.vt == VT_I4) {
      elements.push_back(
          {child.lVal, nullptr, Role(object, child.lVal), Name(object, child.lVal), {}});
    } else if (child.vt == VT_DISPATCH && child.pdispVal != nullptr) {
      Ref<IAccessible> window_object;
      HWND window = nullptr;
      if (SUCCEEDED(child.pdispVal->QueryInterface(
              __uuidof(IAccessible), reinterpret_cast<void**>(window_object.Out()))) &&
          SUCCEEDED(WindowFromAccessibleObject(window_object.Get(), &window)) && window) {
        Ref<IAccessible> client;
        if (SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                                 __uuidof(IAccessible),
                                                 reinterpret_cast<void**>(client.Out()))) &&
            client) {
          elements.push_back({0, window, Role(client.Get(), CHILDID_SELF),
                              Name(client.Get(), CHILDID_SELF), Children(client.Get())});
        }
      }
    }
    VariantClear(&child);
  }
  return elements;
}

struct Tree {
  HRESULT result = E_FAIL;
  Ref<IAccessible> client;
  std::vector<Element> elements;

  std::vector<std::wstring> NamesOf(LONG role) const {
    std::vector<std::wstring> names;
    for (const Element& element : elements) {
      if (element.role == role && element.id != 0) names.push_back(element.name);
    }
    return names;
  }
  const Element* Window(LONG role, std::wstring_view name) const {
    for (const Element& element : elements) {
      if (element.id == 0 && (role == 0 || element.role == role) && element.name == name) {
        return &element;
      }
    }
    return nullptr;
  }
  const Element* WindowWithChildren() const {
    for (const Element& element : elements) {
      if (element.id == 0 && !element.children.empty()) return &element;
    }
    return nullptr;
  }
};

Tree ReadTree(HWND window) {
  Tree tree;
  tree.result =
      AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(tree.client.Out()));
  if (FAILED(tree.result)) return tree;
  if (tree.client) tree.elements = Children(tree.client.Get());
  return tree;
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
    heard.push_back(Name(object.Get(), child.lVal));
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

// A place on the window's client area, in the layout's notation.
std::string Text(const testing_support::Rect& rect) {
  return std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
         std::to_string(rect.left) + "+" + std::to_string(rect.top);
}

// Where Windows has a child window, on its parent's client area.
testing_support::Rect ClientPlace(HWND parent, HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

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

    Tree before = ReadTree(window);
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
      LONG left = 0, top = 0, width = 0, height = 0;
      VARIANT hit;
      VariantInit(&hit);
      const bool located = SUCCEEDED(before.client->accLocation(&left, &top, &width, &height,
                                                                ChildId(element.id))) &&
                           width > 0 && height > 0;
      checks.Expect(located, "child " + std::to_string(element.id) + " has a place on screen");
      if (!located) continue;
      const bool hit_itself =
          SUCCEEDED(before.client->accHitTest(left + width / 2, top + height / 2, &hit)) &&
          hit.vt == VT_I4 && hit.lVal == element.id;
      checks.Expect(hit_itself, "the middle of child " + std::to_string(element.id) + " hits it");
      VariantClear(&hit);
    }

    // Every control keeps the place and size its layout gives it, as Windows reports them.
    const testing_support::FormLayout& layout = testing_support::WindowLayout();
    const struct {
      const wchar_t* window_class;
      const wchar_t* text;
      const char* control;
    } windowed[] = {
        {L"ListBox", nullptr, "ListBox1"},
        {L"Button", L"ОК", "Button1"},
        {L"Button", L"Button2", "Button2"},
    };
    for (const auto& control : windowed) {
      HWND child = FindWindowExW(window, nullptr, control.window_class, control.text);
      const testing_support::Rect place =
          child != nullptr ? ClientPlace(window, child) : testing_support::Rect{};
      checks.Expect(place == layout.Bounds(control.control),
                    std::string(control.control) + " is at " +
                        Text(layout.Bounds(control.control)) + ", not " + Text(place));
    }
    for (const Element& element : before.elements) {
      if (element.id == 0 || element.role != ROLE_SYSTEM_GRAPHIC) continue;
      LONG left = 0, top = 0, width = 0, height = 0;
      before.client->accLocation(&left, &top, &width, &height, ChildId(element.id));
      POINT corner{left, top};
      ScreenToClient(window, &corner);
      const testing_support::Rect place{corner.x, corner.y, width, height};
      checks.Expect(
          place == layout.Bounds("Image1"),
          "the picture area is at " + Text(layout.Bounds("Image1")) + ", not " + Text(place));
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
      after = ReadTree(window);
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
