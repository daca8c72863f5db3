#include <map>

#include "toolkit/headless/headless_backend.h"
#include "toolkit/list_box.h"
#include "toolkit/peer/list_box_peer.h"

namespace toolkit {
namespace {

using Key = HeadlessBackend::Key;

// The keys a focused list leaves to the core; the others are the form's.
const std::map<Key, ListKey> kListKeys = {
    {Key::kUp, ListKey::kUp},   {Key::kDown, ListKey::kDown},   {Key::kHome, ListKey::kHome},
    {Key::kEnd, ListKey::kEnd}, {Key::kEnter, ListKey::kEnter}, {Key::kSpace, ListKey::kSpace},
};

class HeadlessListBoxPeer final : public ListBoxPeer, private HeadlessBackend::Native {
 public:
  HeadlessListBoxPeer(TListBox& list, HeadlessBackend& backend) : Native(backend, list) {
    SetItems(list.Items(), list.ItemHeight(), list.ItemIndex());
    on_key = [&list, &backend](Key key) {
      auto it = kListKeys.find(key);
      if (it != kListKeys.end()) backend.Sink()->ListKeyEvent(list, it->second);
    };
  }

  void SetBounds(const Rect& bounds) override { mirror_.bounds = bounds; }
  void SetItems(const std::vector<std::string>& items, int row_height, int selected) override {
    mirror_.items = items;
    mirror_.row_height = row_height > 0 ? row_height : HeadlessBackend::kLineHeight;
    mirror_.item_index = selected;
  }
  void SetItemIndex(int index) override { mirror_.item_index = index; }
};

}  // namespace

std::unique_ptr<ListBoxPeer> CreateListBoxPeer(TListBox& list, Backend& backend) {
  return std::make_unique<HeadlessListBoxPeer>(list, HeadlessBackend::Of(backend));
}

}  // namespace toolkit
