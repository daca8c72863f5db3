/*
 * Copies a window's tree of accessible objects into plain Element values. ReadTree fetches the
 * window's client object, and Children enumerates what lies beneath it, calling itself for a child
 * that is a window, so that a list's items end up under the list. Role, Name and Place each put
 * one question about one child identifier; a question that fails gives 0 or an empty value, and
 * the walk goes on. The searches on Tree tell drawn elements from windows by the id, which is 0
 * for a window.
 */
#include "accessible_children.h"

#include "toolkit/platform/win32/int32_variant.h"

namespace wine_probe {
namespace {

using toolkit::win32::Int32Variant;

LONG Role(IAccessible* object, LONG id) {
  VARIANT role;
  VariantInit(&role);
  // A role may also come as a string, which counts as 0 here and has to be freed.
  if (FAILED(object->get_accRole(Int32Variant(id), &role)) || role.vt != VT_I4) {
    VariantClear(&role);
    return 0;
  }
  return role.lVal;
}

// Where Windows has a window, on the screen.
testing_support::Rect WindowPlace(HWND window) {
  RECT rect{};
  if (!GetWindowRect(window, &rect)) return {};
  return {static_cast<int>(rect.left), static_cast<int>(rect.top),
          static_cast<int>(rect.right - rect.left), static_cast<int>(rect.bottom - rect.top)};
}

testing_support::Rect Place(IAccessible* object, LONG id) {
  LONG left = 0, top = 0, width = 0, height = 0;
  if (FAILED(object->accLocation(&left, &top, &width, &height, Int32Variant(id)))) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
          static_cast<int>(height)};
}

std::vector<Element> Children(IAccessible* object) {
  LONG count = 0;
  if (FAILED(object->get_accChildCount(&count)) || count <= 0) return {};
  std::vector<VARIANT> found(static_cast<std::size_t>(count));
  LONG obtained = 0;
  if (FAILED(AccessibleChildren(object, 0, count, found.data(), &obtained))) return {};
  std::vector<Element> elements;
  // Fewer children may arrive than were counted, so only the obtained ones are read.
  for (LONG i = 0; i < obtained; ++i) {
    VARIANT& child = found[static_cast<std::size_t>(i)];
    // A bare number is a child without an object of its own: its parent answers for it, given that
    // number.
    if (child.vt == VT_I4) {
      elements.push_back({child.lVal,
                          nullptr,
                          Role(object, child.lVal),
                          Name(object, child.lVal),
                          Place(object, child.lVal),
                          {}});
    } else if (child.vt == VT_DISPATCH && child.pdispVal != nullptr) {
      Ref<IAccessible> window_object;
      HWND window = nullptr;
      if (SUCCEEDED(child.pdispVal->QueryInterface(
              __uuidof(IAccessible), reinterpret_cast<void**>(window_object.Out()))) &&
          SUCCEEDED(WindowFromAccessibleObject(window_object.Get(), &window)) && window) {
        // The role, name and children are asked of the window's client object, not of the object
        // enumerated. A child object that leads to no window is left out.
        Ref<IAccessible> client;
        if (SUCCEEDED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT),
                                                 __uuidof(IAccessible),
                                                 reinterpret_cast<void**>(client.Out()))) &&
            client) {
          elements.push_back({0, window, Role(client.Get(), CHILDID_SELF),
                              Name(client.Get(), CHILDID_SELF), WindowPlace(window),
                              Children(client.Get())});
        }
      }
    }
    // Releases the reference that came with the child; window_object holds its own.
    VariantClear(&child);
  }
  return elements;
}

}  // namespace

std::wstring Name(IAccessible* object, LONG id) {
  BSTR name = nullptr;
  std::wstring result;
  // S_FALSE means that there is no name, so SUCCEEDED would not do.
  if (object->get_accName(Int32Variant(id), &name) == S_OK && name != nullptr) {
    result.assign(name, SysStringLen(name));
  }
  SysFreeString(name);
  return result;
}

std::wstring RoleText(LONG role) {
  wchar_t text[80] = L"";
  GetRoleTextW(static_cast<DWORD>(role), text, 80);
  return text;
}

std::vector<std::wstring> Tree::NamesOf(LONG role) const {
  std::vector<std::wstring> names;
  for (const Element& element : elements) {
    if (element.role == role && element.id != 0) names.push_back(element.name);
  }
  return names;
}

const Element* Tree::Window(LONG role, std::wstring_view name) const {
  for (const Element& element : elements) {
    if (element.id == 0 && (role == 0 || element.role == role) && element.name == name) {
      return &element;
    }
  }
  return nullptr;
}

const Element* Tree::WindowWithChildren() const {
  for (const Element& element : elements) {
    if (element.id == 0 && !element.children.empty()) return &element;
  }
  return nullptr;
}

Tree ReadTree(HWND window) {
  Tree tree;
  tree.result =
      AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(tree.client.Out()));
  if (FAILED(tree.result)) return tree;
  // Elements stay empty on failure, with the reason left in result.
  if (tree.client) tree.elements = Children(tree.client.Get());
  return tree;
}

}  // namespace wine_probe
