#pragma once

// What screen readers on Windows see of a form's client area. Windows' standard client object
// knows only the child windows, so the form answers WM_GETOBJECT with an object of its own: the
// standard object speaks for the client area itself, and its children are the form's controls in
// the form's order, each control with a window as Windows' own object for that window, each
// control the form draws as a simple element (a child identifier of this object) with its peer's
// role and name.

#include "toolkit/win32/win32_backend.h"

namespace toolkit {

class ClientAccessible;

// Holds the form's accessible object, made when a client first asks for it; its children are the
// form peer's children, a control's child identifier being its position there, counted from 1.
// The form's window answers WM_GETOBJECT through it and disconnects it when the window goes;
// clients that still hold the object then get CO_E_OBJNOTCONNECTED, or an error from COM for
// those in other processes.
class ClientAccessibleHolder {
 public:
  explicit ClientAccessibleHolder(const Win32Peer& form) : form_(form) {}
  ~ClientAccessibleHolder() { Disconnect(); }
  ClientAccessibleHolder(const ClientAccessibleHolder&) = delete;
  ClientAccessibleHolder& operator=(const ClientAccessibleHolder&) = delete;

  // The answer to WM_GETOBJECT for the client area of `window`; 0 where the window's default
  // answer (Windows' standard object) must do.
  LRESULT Answer(HWND window, WPARAM wparam);
  void Disconnect();

 private:
  const Win32Peer& form_;
  ClientAccessible* object_ = nullptr;
};

}  // namespace toolkit
