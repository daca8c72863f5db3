#pragma once

#include <memory>
#include <string>
#include <utility>

#include "toolkit/control.h"
#include "toolkit/peer/button_peer.h"

namespace toolkit {

// A native push button; neither the default (Enter) nor the cancel (Escape) button of its form.
class TButton : public TWinControl, private ButtonEvents {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& ClassType() const override { return StaticClass(); }

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

  const TNotifyEvent& OnClick() const { return on_click_; }
  void SetOnClick(TNotifyEvent handler) { on_click_ = std::move(handler); }

  // Raises the click event, as a press of the button does.
  void Click();

  void DestroyPeer() override { peer_.reset(); }
  ControlPeer* BasePeer() const override { return peer_.get(); }
  WinControlPeer* FocusPeer() const override { return peer_.get(); }

 protected:
  void MakePeer(FormPeer& window) override;
  void PushProperties() override { PushCaption(); }

 private:
  // ButtonEvents
  void Clicked() override;
  void FocusTaken() override { NoteFocusTaken(); }

  void PushCaption();

  std::string caption_;
  TNotifyEvent on_click_;
  std::unique_ptr<ButtonPeer> peer_;
};

}  // namespace toolkit
