#pragma once

// What screen readers on Windows see of a form's client area. Windows' standard client object
// knows only the child windows, so the form answers WM_GETOBJECT with an object of its own: the
// standard object speaks for the client area itself, and its children are the form's controls in
// the form's order, each control with a window as Windows' own object for that window, each
// control the form draws as a simple element (a child identifier of this object) with its peer's
// role and name.

#include <vector>

#include "toolkit/win32/win32_backend.h"

namespace toolkit {

class TForm;
class ClientAccessible;

// The controls that are children of the form's accessible object, in child-identifier order: a
// control's child identifier is its position here, counted from 1.
std::vector<const Win32Backend::Native*> ClientChildren(const Win32Backend& backend,
                                                        const TForm& form);

// The form's accessible object, made when a client first asks for it. The form's window answers
// WM_GETOBJECT through it and disconnects it when the window goes; clients that still hold the
// object then get CO_E_OBJNOTCONNECTED, or an error from COM for those in other processes.
class ClientAccessibility {
 public:
  ClientAccessibility(Win32Backend& backend, const TForm& form) : backend_(backend), form_(form) {}
  ~ClientAccessibility() { Disconnect(); }
  ClientAccessibility(const ClientAccessibility&) = delete;
  ClientAccessibility& operator=(const ClientAccessibility&) = delete;

  // The answer to WM_GETOBJECT for the client area of `window`; 0 where the window's default
  // answer (Windows' standard object) must do.
  LRESULT Answer(HWND window, WPARAM wparam);
  void Disconnect();

 private:
  Win32Backend& backend_;
  const TForm& form_;
  ClientAccessible* object_ = nullptr;
};

}  // namespace toolkit
