#include "toolkit/win32/win32_client_accessible.h"

#include <cstddef>
#include <string>
#include <vector>

#include "toolkit/platform/win32/int32_variant.h"
#include "toolkit/win32/win32_accessibility_library.h"

namespace toolkit {
namespace {

using win32::Int32Variant;

// Windows' own object for a control's window, as the object of a child that has one.
template <typename Interface>
HRESULT WindowObject(HWND window, Interface** object) {
  *object = nullptr;
  const AccessibilityLibrary* library = LoadAccessibilityLibrary();
  if (library == nullptr) return E_FAIL;
  const HRESULT result =
      library->object_from_window(window, static_cast<DWORD>(OBJID_WINDOW), __uuidof(Interface),
                                  reinterpret_cast<void**>(object));
  if (SUCCEEDED(result) && *object == nullptr) return E_FAIL;
  return result;
}

// A child with a window of its own as clients expect it: that window's object.
HRESULT WindowVariant(HWND window, VARIANT* out) {
  IDispatch* object = nullptr;
  const HRESULT result = WindowObject(window, &object);
  if (FAILED(result)) return result;
  out->vt = VT_DISPATCH;
  out->pdispVal = object;
  return S_OK;
}

}  // namespace

// The accessible object of one form's client area. Called only on the form's thread: COM hands
// calls from other processes to it through the thread's message loop. COM interfaces have no
// virtual destructor; the object deletes itself, as its own final class, on its last Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ClientAccessible final : public IAccessible {
 public:
  ClientAccessible(const Win32Peer& form, HWND window, IAccessible* standard)
      : form_(&form), window_(window), standard_(standard) {}

  ClientAccessible(const ClientAccessible&) = delete;
  ClientAccessible& operator=(const ClientAccessible&) = delete;

  // The window is going: the object answers nothing more and lets go of the standard object.
  void Disconnect() {
    form_ = nullptr;
    window_ = nullptr;
    if (standard_ != nullptr) {
      standard_->Release();
      standard_ = nullptr;
    }
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) || iid == __uuidof(IAccessible)) {
      *object = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override {
    return static_cast<ULONG>(InterlockedIncrement(&references_));
  }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }

  // IDispatch, through the type information of the system's accessibility library.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = TypeInfo() != nullptr ? 1 : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    if (TypeInfo() == nullptr) return E_NOTIMPL;
    *info = type_info_;
    type_info_->AddRef();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (TypeInfo() == nullptr) return E_NOTIMPL;
    return DispGetIDsOfNames(type_info_, names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                   VARIANT* result, EXCEPINFO* exception,
                                   UINT* argument_error) override {
    if (TypeInfo() == nullptr) return E_NOTIMPL;
    return DispInvoke(static_cast<IAccessible*>(this), type_info_, member, flags, parameters,
                      result, exception, argument_error);
  }

  // IAccessible: the client area and its children.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (parent == nullptr) return E_POINTER;
    *parent = nullptr;
    if (!Connected()) return CO_E_OBJNOTCONNECTED;
    return standard_->get_accParent(parent);
  }

  HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 0;
    if (!Connected()) return CO_E_OBJNOTCONNECTED;
    *count = static_cast<LONG>(form_->Children().size());
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override {
    if (child == nullptr) return E_POINTER;
    *child = nullptr;
    if (!Connected()) return CO_E_OBJNOTCONNECTED;
    const Win32Peer* native = Child(id);
    if (native == nullptr) return E_INVALIDARG;
    // A drawn control is a simple element: it is addressed through this object.
    if (native->Window() == nullptr) return S_FALSE;
    return WindowObject(native->Window(), child);
  }

  HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override {
    return Text(
        id, name, [&](IAccessible* object, VARIANT at) { return object->get_accName(at, name); },
        [](const Win32Peer& native) { return native.AccessibleName(); });
  }

  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* value) override {
    return Text(
        id, value, [&](IAccessible* object, VARIANT at) { return object->get_accValue(at, value); },
        NoText);
  }

  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* description) override {
    return Text(
        id, description,
        [&](IAccessible* object, VARIANT at) {
          return object->get_accDescription(at, description);
        },
        NoText);
  }

  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override {
    if (role == nullptr) return E_POINTER;
    VariantInit(role);
    return Ask(
        id, [&](IAccessible* object, VARIANT at) { return object->get_accRole(at, role); },
        [&](const Win32Peer& native) {
          *role = Int32Variant(native.AccessibleRole());
          return S_OK;
        });
  }

  HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override {
    if (state == nullptr) return E_POINTER;
    VariantInit(state);
    return Ask(
        id, [&](IAccessible* object, VARIANT at) { return object->get_accState(at, state); },
        [&](const Win32Peer&) {
          // Text and pictures drawn on the form: shown, never focused, never edited.
          *state = Int32Variant(STATE_SYSTEM_READONLY);
          return S_OK;
        });
  }

  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* help) override {
    return Text(
        id, help, [&](IAccessible* object, VARIANT at) { return object->get_accHelp(at, help); },
        NoText);
  }

  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT id, LONG* topic) override {
    if (file == nullptr || topic == nullptr) return E_POINTER;
    *file = nullptr;
    *topic = -1;
    return Ask(
        id,
        [&](IAccessible* object, VARIANT at) { return object->get_accHelpTopic(file, at, topic); },
        [](const Win32Peer&) { return S_FALSE; });
  }

  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* shortcut) override {
    return Text(
        id, shortcut,
        [&](IAccessible* object, VARIANT at) {
          return object->get_accKeyboardShortcut(at, shortcut);
        },
        NoText);
  }

  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (focus == nullptr) return E_POINTER;
    VariantInit(focus);
    if (!Connected()) return CO_E_OBJNOTCONNECTED;
    // Only controls with windows take the focus.
    return standard_->get_accFocus(focus);
  }

  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (selection == nullptr) return E_POINTER;
    VariantInit(selection);
    if (!Connected()) return CO_E_OBJNOTCONNECTED;
    return standard_->get_accSelection(selection);
  }

  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override {
    return Text(
        id, action,
        [&](IAccessible* object, VARIANT at) { return object->get_accDefaultAction(at, action); },
        NoText);
  }

  HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT id) override {
    return Ask(
        id, [&](IAccessible* object, VARIANT at) { return object->accSelect(flags, at); },
        [](const Win32Peer&) { return DISP_E_MEMBERNOTFOUND; });
  }

  HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                        VARIANT id) override {
    if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) {
      return E_POINTER;
    }
    *left = *top = *width = *height = 0;
    return Ask(
        id,
        [&](IAccessible* object, VARIANT at) {
          return object->accLocation(left, top, width, height, at);
        },
        [&](const Win32Peer& native) {
          // The control's bounds on the client area, on the screen.
          const Rect& bounds = native.Bounds();
          POINT corner{bounds.left, bounds.top};
          if (!ClientToScreen(window_, &corner)) return E_FAIL;
          *left = corner.x;
          *top = corner.y;
          *width = bounds.width;
          *height = bounds.height;
          return S_OK;
        });
  }

  HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
    if (end == nullptr) return E_POINTER;
    VariantInit(end);
    if (!Connected()) return CO_E_OBJNOTCONNECTED;
    if (start.vt != VT_I4) return E_INVALIDARG;
    const std::vector<Win32Peer*>& children = form_->Children();
    const LONG count = static_cast<LONG>(children.size());
    if (start.lVal == CHILDID_SELF) {
      if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
        if (count == 0) return S_FALSE;
        return ChildVariant(children, direction == NAVDIR_FIRSTCHILD ? 1 : count, end);
      }
      // To the client area's own siblings: what Windows knows of the window.
      return standard_->accNavigate(direction, start, end);
    }
    if (start.lVal < 1 || start.lVal > count) return E_INVALIDARG;
    switch (direction) {
      case NAVDIR_NEXT:
        return start.lVal < count ? ChildVariant(children, start.lVal + 1, end) : S_FALSE;
      case NAVDIR_PREVIOUS:
        return start.lVal > 1 ? ChildVariant(children, start.lVal - 1, end) : S_FALSE;
      case NAVDIR_FIRSTCHILD:
      case NAVDIR_LASTCHILD:
        // Asked of a child: only the child's own object, where it has one, knows its children.
        return E_INVALIDARG;
      default:
        // Spatial navigation among the children is not offered.
        return DISP_E_MEMBERNOTFOUND;
    }
  }

  HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
    if (hit == nullptr) return E_POINTER;
    VariantInit(hit);
    if (!Connected()) return CO_E_OBJNOTCONNECTED;
    POINT point{x, y};
    RECT client{};
    if (!ScreenToClient(window_, &point) || !GetClientRect(window_, &client) ||
        !PtInRect(&client, point)) {
      return S_FALSE;
    }
    // Child windows lie over whatever the form draws.
    HWND window = ChildWindowFromPointEx(window_, point, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
    if (window != nullptr && window != window_) return WindowVariant(window, hit);
    // Of drawn controls that overlap, the one drawn last is on top.
    const std::vector<Win32Peer*>& children = form_->Children();
    LONG found = CHILDID_SELF;
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (children[i]->Window() == nullptr && children[i]->Bounds().Contains(point.x, point.y)) {
        found = static_cast<LONG>(i + 1);
      }
    }
    *hit = Int32Variant(found);
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override {
    return Ask(
        id, [&](IAccessible* object, VARIANT at) { return object->accDoDefaultAction(at); },
        [](const Win32Peer&) { return DISP_E_MEMBERNOTFOUND; });
  }

  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return DISP_E_MEMBERNOTFOUND; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return DISP_E_MEMBERNOTFOUND; }

 private:
  ~ClientAccessible() {
    Disconnect();
    if (type_info_ != nullptr) type_info_->Release();
  }

  bool Connected() const { return standard_ != nullptr; }

  // The control a child identifier names; null for the client area itself and for no child.
  const Win32Peer* Child(const VARIANT& id) const {
    if (id.vt != VT_I4 || id.lVal == CHILDID_SELF) return nullptr;
    const std::vector<Win32Peer*>& children = form_->Children();
    if (id.lVal < 1 || id.lVal > static_cast<LONG>(children.size())) return nullptr;
    return children[static_cast<std::size_t>(id.lVal - 1)];
  }

  // A child as clients expect it: its window's object, or its identifier for a drawn control.
  static HRESULT ChildVariant(const std::vector<Win32Peer*>& children, LONG id, VARIANT* out) {
    HWND window = children[static_cast<std::size_t>(id - 1)]->Window();
    if (window != nullptr) return WindowVariant(window, out);
    *out = Int32Variant(id);
    return S_OK;
  }

  // One question about the client area or a child: the client area's own answers are the
  // standard object's; a control with a window answers for itself through Windows' object for
  // that window; a drawn control is answered by `drawn`.
  template <typename AskObject, typename AskDrawn>
  HRESULT Ask(const VARIANT& id, AskObject&& ask, AskDrawn&& drawn) {
    if (!Connected()) return CO_E_OBJNOTCONNECTED;
    if (id.vt != VT_I4) return E_INVALIDARG;
    if (id.lVal == CHILDID_SELF) return ask(standard_, id);
    const Win32Peer* child = Child(id);
    if (child == nullptr) return E_INVALIDARG;
    if (child->Window() == nullptr) return drawn(*child);
    IAccessible* object = nullptr;
    HRESULT result = WindowObject(child->Window(), &object);
    if (FAILED(result)) return result;
    result = ask(object, Int32Variant(CHILDID_SELF));
    object->Release();
    return result;
  }

  // A question whose answer is a text; a drawn control answers with `drawn`'s text, no text
  // meaning none (S_FALSE).
  template <typename AskObject, typename DrawnText>
  HRESULT Text(const VARIANT& id, BSTR* text, AskObject&& ask, DrawnText&& drawn) {
    if (text == nullptr) return E_POINTER;
    *text = nullptr;
    return Ask(id, ask, [&](const Win32Peer& native) {
      const std::wstring value = drawn(native);
      if (value.empty()) return S_FALSE;
      *text = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
      return *text != nullptr ? S_OK : E_OUTOFMEMORY;
    });
  }

  static std::wstring NoText(const Win32Peer&) { return {}; }

  ITypeInfo* TypeInfo() {
    if (type_info_ == nullptr && !type_info_tried_) {
      type_info_tried_ = true;
      ITypeLib* library = nullptr;
      if (SUCCEEDED(LoadRegTypeLib(LIBID_Accessibility, 1, 1, LOCALE_NEUTRAL, &library))) {
        if (FAILED(library->GetTypeInfoOfGuid(__uuidof(IAccessible), &type_info_))) {
          type_info_ = nullptr;
        }
        library->Release();
      }
    }
    return type_info_;
  }

  LONG references_ = 1;
  const Win32Peer* form_;
  HWND window_;
  IAccessible* standard_;
  ITypeInfo* type_info_ = nullptr;
  bool type_info_tried_ = false;
};
#pragma GCC diagnostic pop

LRESULT ClientAccessibleHolder::Answer(HWND window, WPARAM wparam) {
  const AccessibilityLibrary* library = LoadAccessibilityLibrary();
  if (library == nullptr) return 0;
  if (object_ == nullptr) {
    IAccessible* standard = nullptr;
    if (FAILED(library->create_standard_object(window, OBJID_CLIENT, __uuidof(IAccessible),
                                               reinterpret_cast<void**>(&standard))) ||
        standard == nullptr) {
      return 0;
    }
    object_ = new ClientAccessible(form_, window, standard);
  }
  // LresultFromObject takes a reference of its own for the client.
  const LRESULT result = library->result_from_object(__uuidof(IAccessible), wparam, object_);
  return result > 0 ? result : 0;
}

void ClientAccessibleHolder::Disconnect() {
  if (object_ == nullptr) return;
  object_->Disconnect();
  // Clients in other processes are cut off now; their proxies then fail every call.
  CoDisconnectObject(static_cast<IAccessible*>(object_), 0);
  object_->Release();
  object_ = nullptr;
}

}  // namespace toolkit
