#pragma once

#include <string>
#include <vector>

#include "toolkit/control.h"

namespace toolkit {

// A native list of text lines: single selection, unsorted (lines keep their order), no line
// selected at first.
class TListBox : public TWinControl {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& ClassType() const override { return StaticClass(); }

  const std::vector<std::string>& Items() const { return items_; }
  // Replacing the lines clears the selection.
  void SetItems(std::vector<std::string> items);

  // The zero-based position of the selected line, -1 when none is selected.
  int ItemIndex() const { return item_index_; }
  // Anything but -1 or the position of a line is an error.
  void SetItemIndex(int index);

  int ItemHeight() const { return item_height_; }
  void SetItemHeight(int height);

 private:
  std::vector<std::string> items_;
  int item_index_ = -1;
  int item_height_ = 0;
};

}  // namespace toolkit
