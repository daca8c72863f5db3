/*
 * Reports a list's focus, line selection and keys to its events, and mirrors the items and
 * selection the core sends back. Selecting a line does not touch the mirror here: item_index
 * changes only when the core calls SetItems or SetItemIndex.
 */
#include <map>

#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/headless_form_peer.h"
#include "toolkit/peer/list_box_peer.h"

namespace toolkit {
namespace {

using Key = HeadlessBackend::Key;

// The keys a focused list leaves to the core; the others are the form's.
const std::map<Key, ListKey> kListKeys = {
    {Key::kUp, ListKey::kUp},   {Key::kDown, ListKey::kDown},   {Key::kHome, ListKey::kHome},
    {Key::kEnd, ListKey::kEnd}, {Key::kEnter, ListKey::kEnter}, {Key::kSpace, ListKey::kSpace},
};

class HeadlessListBoxPeer final : public ListBoxPeer, private HeadlessPeer {
 public:
  HeadlessListBoxPeer(HeadlessBackend& backend, HeadlessPeer& form, ListBoxEvents& events)
      : HeadlessPeer(backend, *this, &form) {
    takes_focus_ = true;
    on_focus = [&events] { events.FocusTaken(); };
    on_select = [&events](int index) { events.Selected(index); };
    on_key = [&events](Key key) {
      auto it = kListKeys.find(key);
      // Tab, Shift+Tab and Escape are not in the map and are dropped here.
      if (it != kListKeys.end()) events.KeyPressed(it->second);
    };
  }

  void SetBounds(const Rect& bounds) override { mirror_.bounds = bounds; }
  void SetItems(const std::vector<std::string>& items, int row_height, int selected) override {
    mirror_.items = items;
    // Zero or less asks for the default height: 0 gives 15, while 20 stays 20.
    mirror_.row_height = row_height > 0 ? row_height : HeadlessBackend::kLineHeight;
    mirror_.item_index = selected;
  }
  void SetItemIndex(int index) override { mirror_.item_index = index; }
  void SetFocus() override { TakeFocus(); }
};

}  // namespace

std::unique_ptr<ListBoxPeer> HeadlessFormPeer::CreateListBox(ListBoxEvents& events) {
  return std::make_unique<HeadlessListBoxPeer>(backend_, Parent(), events);
}

}  // namespace toolkit
