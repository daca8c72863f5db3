#include <optional>

#include "toolkit/peer/list_box_peer.h"
#include "toolkit/platform/win32/utf16.h"
#include "toolkit/win32/win32_backend.h"
#include "toolkit/win32/win32_form_peer.h"

namespace toolkit {
namespace {

std::optional<ListKey> ListKeyOf(WPARAM virtual_key) {
  switch (virtual_key) {
    case VK_UP:
      return ListKey::kUp;
    case VK_DOWN:
      return ListKey::kDown;
    case VK_HOME:
      return ListKey::kHome;
    case VK_END:
      return ListKey::kEnd;
    case VK_RETURN:
      return ListKey::kEnter;
    case VK_SPACE:
      return ListKey::kSpace;
    default:
      return std::nullopt;
  }
}

// A native LISTBOX, single selection, unsorted, lines of the core's row height; a click selects
// a line, and the stepping keys, Enter and Space go to the core, which decides what they select.
class Win32ListBoxPeer final : public ListBoxPeer, private Win32Peer {
 public:
  Win32ListBoxPeer(Win32Peer& form, ListBoxEvents& events)
      : Win32Peer(form.MadeBy(), *this, &form), events_(events) {
    // Unsorted, single selection, exactly as high as the control; the scroll bar shows only
    // when the lines do not fit. The sunken edge is what the dialog manager makes of a bordered
    // control.
    CreateChild(L"LISTBOX", WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE);
  }

  void SetBounds(const Rect& bounds) override { Place(bounds); }

  void SetItems(const std::vector<std::string>& items, int row_height, int selected) override {
    SendMessageW(window_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(window_, LB_RESETCONTENT, 0, 0);
    // After the font, which sets an item height of its own.
    if (row_height > 0) SendMessageW(window_, LB_SETITEMHEIGHT, 0, static_cast<LPARAM>(row_height));
    for (const std::string& item : items) {
      SendMessageW(window_, LB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(win32::Utf8ToUtf16(item).c_str()));
    }
    SendMessageW(window_, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    SendMessageW(window_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(window_, nullptr, TRUE);
  }

  // Sets the selection without a notification: the core made this change itself.
  void SetItemIndex(int index) override {
    SendMessageW(window_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  }

  void Command(WORD code) override {
    if (code != LBN_SELCHANGE) return;
    const auto index = static_cast<int>(SendMessageW(window_, LB_GETCURSEL, 0, 0));
    events_.Selected(index);
  }

  // The core decides what the stepping keys, Enter and Space select; the list's own keyboard
  // handling never sees them.
  bool KeyDown(const MSG& message) override {
    std::optional<ListKey> key = ListKeyOf(message.wParam);
    if (!key || GetKeyState(VK_MENU) < 0) return false;
    events_.KeyPressed(*key);
    return true;
  }

  void SetFocus() override { GiveFocus(); }
  void FocusTakenByUser() override { events_.FocusTaken(); }

 private:
  ListBoxEvents& events_;
};

}  // namespace

std::unique_ptr<ListBoxPeer> Win32FormPeer::CreateListBox(ListBoxEvents& events) {
  return std::make_unique<Win32ListBoxPeer>(Parent(), events);
}

}  // namespace toolkit
