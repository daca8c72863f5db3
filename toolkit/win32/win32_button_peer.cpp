#include "toolkit/peer/button_peer.h"
#include "toolkit/platform/win32/utf16.h"
#include "toolkit/win32/win32_backend.h"

namespace toolkit {
namespace {

// A button shows its caption as it is; the system would take "&" for an accelerator mark.
std::wstring ButtonText(std::string_view caption) {
  return DoubledAmpersands(win32::Utf8ToUtf16(caption));
}

// A native push button, never the window's default; mouse, Space and Enter click it.
class Win32ButtonPeer final : public ButtonPeer, private Win32Peer {
 public:
  explicit Win32ButtonPeer(Win32Peer& form) : Win32Peer(form.MadeBy(), *this, &form) {
    CreateChild(L"BUTTON", BS_PUSHBUTTON, 0);
  }

  void SetBounds(const Rect& bounds) override { Place(bounds); }

  void SetCaption(std::string_view caption) override {
    SetWindowTextW(window_, ButtonText(caption).c_str());
  }

  void Command(WORD code) override {
    if (code == BN_CLICKED) backend_.Sink().ClickEvent(*this);
  }

  bool KeyDown(const MSG& message) override {
    if (message.wParam != VK_RETURN) return false;
    // Enter presses the focused button, as in a dialog; held down, it presses it once.
    const bool repeated = (message.lParam & (LPARAM{1} << 30)) != 0;
    if (!repeated) SendMessageW(window_, BM_CLICK, 0, 0);
    return true;
  }

  void SetFocus() override { GiveFocus(); }
  bool Focused() const override { return HasFocus(); }
};

}  // namespace

std::unique_ptr<ButtonPeer> CreateButtonPeer(FormPeer& parent) {
  return std::make_unique<Win32ButtonPeer>(Win32PeerOf(parent));
}

}  // namespace toolkit
