#include "toolkit/button.h"

namespace toolkit {

const ClassInfo& TButton::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "TButton";
    c.parent = &TWinControl::StaticClass();
    c.create = [] { return std::make_unique<TButton>(); };
    c.properties = {
        StringProperty("Caption", &TButton::SetCaption),
        EventProperty("OnClick", &TButton::SetOnClick),
    };
    return c;
  }();
  return info;
}

void TButton::SetCaption(std::string caption) {
  if (caption == caption_) return;
  caption_ = std::move(caption);
  if (peer_) peer_->SetCaption(caption_);
}

void TButton::CreatePeer(FormPeer& parent) {
  peer_ = CreateButtonPeer(parent);
  peer_->SetBounds(BoundsRect());
  peer_->SetCaption(caption_);
}

void TButton::Click() {
  if (on_click_) on_click_(this);
}

}  // namespace toolkit
