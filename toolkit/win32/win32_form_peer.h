#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/peer/form_peer.h"
#include "toolkit/win32/win32_backend.h"
#include "toolkit/win32/win32_client_accessible.h"

namespace toolkit {

// A top-level sizeable window whose outer corner is at the form's Left/Top and whose client area
// is Width x Height, never centred; the caption as title; the icon group "MAINICON" of the
// executable as its big and small icon, when there is one. Closing it asks the core, which
// decides; so do Tab and Shift+Tab. It makes the peers of the controls on it, each defined in the
// file of its kind (win32_*_peer.cpp).
class Win32FormPeer final : public FormPeer, private Win32Peer {
 public:
  Win32FormPeer(Win32Backend& backend, FormEvents& events);
  // The window goes while the whole peer is still there to answer its last messages.
  ~Win32FormPeer() override;

  void SetBounds(const Rect& bounds) override;
  void SetCaption(std::string_view caption) override;
  void Show(const std::vector<WinControlPeer*>& tab_order) override;

  std::unique_ptr<ButtonPeer> CreateButton(ButtonEvents& events) override;
  std::unique_ptr<ListBoxPeer> CreateListBox(ListBoxEvents& events) override;
  std::unique_ptr<LabelPeer> CreateLabel() override;
  std::unique_ptr<ImagePeer> CreateImage() override;
  std::unique_ptr<ErrorBoxPeer> CreateErrorBox() override;

  // The window procedure of forms.
  static LRESULT Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

 private:
  // What the peers of the controls on the window are made on.
  Win32Peer& Parent() { return *this; }
  LRESULT HandleMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void RouteCommand(WPARAM wparam, HWND child_window);
  void MoveFocus(WPARAM wparam, LPARAM lparam);
  // The window of one of the form's controls.
  HWND ChildWindow(const ControlPeer& control) const;
  void PaintForm() const;

  FormEvents& events_;
  ClientAccessibleHolder accessible_;
  // The control that had the focus when the window was last deactivated.
  HWND focus_ = nullptr;
};

}  // namespace toolkit
