/*
 * Keeps the lines and the selection in the control and mirrors them into the peer when there is
 * one. User input arrives through Selected and KeyPressed, which run their work under Dispatch;
 * both end in SetItemIndex, which checks the range and goes no further for an unchanged index.
 */
#include "toolkit/list_box.h"

#include <algorithm>
#include <utility>

#include "toolkit/exception.h"
#include "toolkit/peer/form_peer.h"

namespace toolkit {

const ClassInfo& TListBox::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "TListBox";
    c.parent = &TWinControl::StaticClass();
    c.create = [] { return std::make_unique<TListBox>(); };
    c.properties = {
        StringListProperty("Items.Strings", &TListBox::SetItems),
        IntegerProperty("ItemHeight", &TListBox::SetItemHeight, 0, 32767),
    };
    return c;
  }();
  return info;
}

void TListBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // The old index may lie past the end of the new lines, so it is cleared before the push, which
  // sends lines and selection together.
  item_index_ = -1;
  PushItems();
}

void TListBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) {
    throw ListIndexError("List index (" + std::to_string(index) + ") out of bounds");
  }
  if (index == item_index_) return;
  item_index_ = index;
  // A line the user selected in the native list is pushed back too; the peer shows it without
  // reporting it, so this does not loop.
  PushItemIndex();
}

void TListBox::SetItemHeight(int height) {
  if (height == item_height_) return;
  item_height_ = height;
  PushItems();
}

void TListBox::PushItems() {
  if (peer_) peer_->SetItems(items_, item_height_, item_index_);
}

void TListBox::PushItemIndex() {
  if (peer_) peer_->SetItemIndex(item_index_);
}

void TListBox::KeyDown(ListKey key) {
  SetItemIndex(SteppedIndex(item_index_, static_cast<int>(items_.size()), key));
}

void TListBox::MakePeer(FormPeer& window) { peer_ = window.CreateListBox(*this); }

void TListBox::Selected(int index) {
  Dispatch([this, index] { SetItemIndex(index); });
}

void TListBox::KeyPressed(ListKey key) {
  Dispatch([this, key] { KeyDown(key); });
}

int SteppedIndex(int index, int count, ListKey key) {
  if (count <= 0) return index;
  switch (key) {
    case ListKey::kUp:
      // With 5 lines, 3 gives 2, and 0 or -1 gives 0; an index past the end, such as 9, is first
      // cut to 5 and gives 4.
      return index <= 0 ? 0 : std::min(index, count) - 1;
    case ListKey::kDown:
      return index < 0 ? 0 : std::min(index + 1, count - 1);
    case ListKey::kHome:
      return 0;
    case ListKey::kEnd:
      return count - 1;
    case ListKey::kEnter:
    case ListKey::kSpace:
      break;
  }
  return index;
}

}  // namespace toolkit
