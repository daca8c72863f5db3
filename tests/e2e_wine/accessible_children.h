#pragma once

// The children of a window's client area as a screen reader on Windows reads them, through
// Microsoft Active Accessibility from another process.

#include <windows.h>
// After <windows.h>, which they need.
#include <ole2.h>
#include <oleacc.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testkit/geometry.h"

namespace wine_probe {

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

std::wstring Name(IAccessible* object, LONG id);
std::wstring RoleText(LONG role);

// One child of the client area: a drawn element of the client's object (id), or a control's
// window described by that window's client object.
struct Element {
  LONG id = 0;  // the child identifier of a drawn element; 0 for a window
  HWND window = nullptr;
  LONG role = 0;
  std::wstring name;
  // Where it is on the screen: where a drawn element says it is (empty when it says nowhere),
  // where Windows has a window (Wine's objects for windows give no places of their own).
  testing_support::Rect place;
  std::vector<Element> children;  // a window's drawn children (a list's items)
};

struct Tree {
  HRESULT result = E_FAIL;
  Ref<IAccessible> client;
  std::vector<Element> elements;

  // The names of the drawn elements of a role.
  std::vector<std::wstring> NamesOf(LONG role) const;
  // The window of a role (0: any) and name, or null.
  const Element* Window(LONG role, std::wstring_view name) const;
  // The first window that has drawn children, or null.
  const Element* WindowWithChildren() const;
};

// The client area's children of `window`, in the order its accessible object gives them.
Tree ReadTree(HWND window);

}  // namespace wine_probe
