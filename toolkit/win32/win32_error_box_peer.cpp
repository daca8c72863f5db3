/*
 * Shows an error in a blocking OK/Cancel box; the backend's and the form's boxes differ only in
 * their owner window.
 */
#include "toolkit/peer/error_box_peer.h"
#include "toolkit/platform/win32/utf16.h"
#include "toolkit/win32/win32_backend.h"
#include "toolkit/win32/win32_form_peer.h"

namespace toolkit {
namespace {

// The modal error box: MessageBoxW with OK and Cancel, which runs its own message loop.
class Win32ErrorBoxPeer final : public ErrorBoxPeer {
 public:
  explicit Win32ErrorBoxPeer(HWND owner) : owner_(owner) {}

  ErrorBoxAnswer Ask(std::string_view title, std::string_view text) override {
    const int answer =
        MessageBoxW(owner_, win32::Utf8ToUtf16(text).c_str(), win32::Utf8ToUtf16(title).c_str(),
                    MB_OKCANCEL | MB_ICONERROR | MB_DEFBUTTON1);
    // Anything but IDOK counts as Cancel, including the 0 MessageBoxW returns when it fails.
    return answer == IDOK ? ErrorBoxAnswer::kOk : ErrorBoxAnswer::kCancel;
  }

 private:
  HWND owner_;
};

}  // namespace

std::unique_ptr<ErrorBoxPeer> Win32Backend::CreateErrorBox() {
  return std::make_unique<Win32ErrorBoxPeer>(nullptr);
}

std::unique_ptr<ErrorBoxPeer> Win32FormPeer::CreateErrorBox() {
  // As owner, the form's window is disabled while the box is open and stays beneath it.
  return std::make_unique<Win32ErrorBoxPeer>(window_);
}

}  // namespace toolkit
