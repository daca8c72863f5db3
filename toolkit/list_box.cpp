#include "toolkit/list_box.h"

#include "toolkit/exception.h"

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
  item_index_ = -1;
  Changed(Change::kItems);
}

void TListBox::SetItemIndex(int index) {
  if (index < -1 || index >= static_cast<int>(items_.size())) {
    throw ListIndexError("List index (" + std::to_string(index) + ") out of bounds");
  }
  if (index == item_index_) return;
  item_index_ = index;
  Changed(Change::kItemIndex);
}

void TListBox::SetItemHeight(int height) {
  if (height == item_height_) return;
  item_height_ = height;
  Changed(Change::kItems);
}

}  // namespace toolkit
