#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/control.h"
#include "toolkit/peer/list_box_peer.h"

namespace toolkit {

// A native list of text lines: single selection, unsorted (lines keep their order), no line
// selected at first.
class TListBox : public TWinControl, private ListBoxEvents {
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

  // The height of every line in pixels; 0 leaves it to the platform.
  int ItemHeight() const { return item_height_; }
  void SetItemHeight(int height);

  // What a key pressed in the focused list does, the same on every platform.
  void KeyDown(ListKey key);

  void DestroyPeer() override { peer_.reset(); }
  ControlPeer* BasePeer() const override { return peer_.get(); }
  WinControlPeer* FocusPeer() const override { return peer_.get(); }

 protected:
  void MakePeer(FormPeer& window) override;
  void PushProperties() override { PushItems(); }

 private:
  // ListBoxEvents
  void Selected(int index) override;
  void KeyPressed(ListKey key) override;
  void FocusTaken() override { NoteFocusTaken(); }

  // The lines with their height and the selection.
  void PushItems();
  void PushItemIndex();

  std::vector<std::string> items_;
  int item_index_ = -1;
  int item_height_ = 0;
  std::unique_ptr<ListBoxPeer> peer_;
};

// The line a key selects in a list of `count` lines whose selected line is `index` (-1: none);
// `index` itself when the key selects nothing new. The arrows step one line and stop at the
// ends, Home and End go to the ends, and from no selection every one of them selects a line;
// Enter and Space select nothing, as in the native Windows list box.
int SteppedIndex(int index, int count, ListKey key);

}  // namespace toolkit
