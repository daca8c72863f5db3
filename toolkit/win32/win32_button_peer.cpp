#include "toolkit/peer/button_peer.h"
#include "toolkit/platform/win32/utf16.h"
#include "toolkit/win32/win32_backend.h"
#include "toolkit/win32/win32_form_peer.h"

namespace toolkit {
namespace {

// A button shows its caption as it is; the system would take "&" for an accelerator mark.
std::wstring ButtonText(std::string_view caption) {
  return DoubledAmpersands(win32::Utf8ToUtf16(caption));
}

// A native push button, never the window's default; mouse, Space and Enter click it.
class Win32ButtonPeer final : public ButtonPeer, private Win32Peer {
 public:
  Win32ButtonPeer(Win32Peer& form, ButtonEvents& events)
      : Win32Peer(form.MadeBy(), *this, &form), events_(events) {
    CreateChild(L"BUTTON", BS_PUSHBUTTON, 0);
  }

  void SetBounds(const Rect& bounds) override { Place(bounds); }

  void SetCaption(std::string_view caption) override {
    SetWindowTextW(window_, ButtonText(caption).c_str());
  }

  void Command(WORD code) override {
    if (code == BN_CLICKED) events_.Clicked();
  }

  bool KeyDown(const MSG& message) override {
    if (message.wParam != VK_RETURN) return false;
    // Enter presses the focused button, as in a dialog; held down, it presses it once.
    const bool repeated = (message.lParam & (LPARAM{1} << 30)) != 0;
    if (!repeated) SendMessageW(window_, BM_CLICK, 0, 0);
    return true;
  }

  void SetFocus() override { GiveFocus(); }
  void FocusTakenByUser() override { events_.FocusTaken(); }

 private:
  ButtonEvents& events_;
};

}  // namespace

std::unique_ptr<ButtonPeer> Win32FormPeer::CreateButton(ButtonEvents& events) {
  return std::make_unique<Win32ButtonPeer>(Parent(), events);
}

}  // namespace toolkit
