#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "toolkit/headless/headless_backend.h"
#include "toolkit/peer/form_peer.h"

namespace toolkit {

// A form's window; it makes the peers of the controls on it, each defined in the file of its
// kind (headless_*_peer.cpp).
class HeadlessFormPeer final : public FormPeer, private HeadlessPeer {
 public:
  HeadlessFormPeer(HeadlessBackend& backend, FormEvents& events);

  void SetBounds(const Rect& bounds) override { mirror_.bounds = bounds; }
  void SetCaption(std::string_view caption) override { mirror_.text = caption; }
  void Show(const std::vector<WinControlPeer*>& tab_order) override;

  std::unique_ptr<ButtonPeer> CreateButton(ButtonEvents& events) override;
  std::unique_ptr<ListBoxPeer> CreateListBox(ListBoxEvents& events) override;
  std::unique_ptr<LabelPeer> CreateLabel() override;
  std::unique_ptr<ImagePeer> CreateImage() override;
  std::unique_ptr<ErrorBoxPeer> CreateErrorBox() override;

 private:
  // What the peers of the controls on the window are made on.
  HeadlessPeer& Parent() { return *this; }
};

}  // namespace toolkit
