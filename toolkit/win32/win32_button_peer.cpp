#include "toolkit/button.h"
#include "toolkit/peer/button_peer.h"
#include "toolkit/platform/win32/utf16.h"
#include "toolkit/win32/win32_backend.h"

namespace toolkit {
namespace {

// A button shows its caption as it is; the system would take "&" for an accelerator mark.
std::wstring ButtonText(std::string_view caption) {
  return DoubledAmpersands(win32::Utf8ToUtf16(caption));
}

class Win32ButtonPeer final : public ButtonPeer, private Win32Backend::Native {
 public:
  Win32ButtonPeer(TButton& button, Win32Backend& backend)
      : Native(backend, button), button_(button) {
    CreateChild(L"BUTTON", BS_PUSHBUTTON, 0, ButtonText(button.Caption()));
  }

  void SetBounds(const Rect& bounds) override { Place(bounds); }

  void SetCaption(std::string_view caption) override {
    SetWindowTextW(window_, ButtonText(caption).c_str());
  }

  void Command(WORD code) override {
    if (code == BN_CLICKED) backend_.Sink()->ClickEvent(button_);
  }

  bool KeyDown(const MSG& message) override {
    if (message.wParam != VK_RETURN) return false;
    // Enter presses the focused button, as in a dialog; held down, it presses it once.
    const bool repeated = (message.lParam & (LPARAM{1} << 30)) != 0;
    if (!repeated) SendMessageW(window_, BM_CLICK, 0, 0);
    return true;
  }

 private:
  TButton& button_;
};

}  // namespace

std::unique_ptr<ButtonPeer> CreateButtonPeer(TButton& button, Backend& backend) {
  return std::make_unique<Win32ButtonPeer>(button, Win32Backend::Of(backend));
}

}  // namespace toolkit
