// Prints where each control of the program's window is, as a screen reader on Windows reads it
// through Microsoft Active Accessibility from another process: a line
// "NAME LEFT TOP WIDTH HEIGHT" for each, named as the layout description names it, placed on the
// window's client area. The end-to-end driver runs it under Wine beside the program, whose child
// controls the X server does not see.
//
//   control_places
//
// Reads the window titled "Form1" that is on screen; exits with 1, saying why, when it cannot
// find the window or one of its controls.

#include <cstdio>
#include <string>
#include <vector>

#include "accessible_children.h"

namespace {

// A window's class, as Windows registered it.
std::wstring ClassOf(HWND window) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  return name;
}

}  // namespace

int wmain() {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::fputs("COM is not available\n", stderr);
    return 1;
  }
  int status = 0;
  {
    HWND window = FindWindowW(nullptr, L"Form1");
    if (window == nullptr) {
      std::fputs("no window titled \"Form1\"\n", stderr);
      return 1;
    }
    const wine_probe::Tree tree = wine_probe::ReadTree(window);
    // The controls of each kind in the form's order: the labels and the picture area drawn on
    // the form, the list and the buttons windows of their own.
    std::vector<const char*> labels = {"Label1", "Label2", "Label3", "Label4"};
    std::vector<const char*> images = {"Image1"};
    std::vector<const char*> lists = {"ListBox1"};
    std::vector<const char*> buttons = {"Button1", "Button2"};
    for (const wine_probe::Element& element : tree.elements) {
      std::vector<const char*>* kind = nullptr;
      if (element.id != 0 && element.role == ROLE_SYSTEM_STATICTEXT) kind = &labels;
      if (element.id != 0 && element.role == ROLE_SYSTEM_GRAPHIC) kind = &images;
      if (element.id == 0 && ClassOf(element.window) == L"ListBox") kind = &lists;
      if (element.id == 0 && ClassOf(element.window) == L"Button") kind = &buttons;
      if (kind == nullptr || kind->empty()) continue;
      POINT corner{element.place.left, element.place.top};
      ScreenToClient(window, &corner);
      std::printf("%s %ld %ld %d %d\n", kind->front(), corner.x, corner.y, element.place.width,
                  element.place.height);
      kind->erase(kind->begin());
    }
    for (const auto* missing : {&labels, &images, &lists, &buttons}) {
      for (const char* name : *missing) {
        std::fprintf(stderr, "%s is not among the window's accessible children\n", name);
        status = 1;
      }
    }
  }
  CoUninitialize();
  return status;
}
