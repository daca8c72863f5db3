/*
 * Implements a push button that stores its own caption and click handler and mirrors the caption
 * to a native peer. A press arrives at Clicked, which runs Click inside Dispatch; calling Click
 * directly bypasses that.
 */
#include "toolkit/button.h"

#include "toolkit/peer/form_peer.h"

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
  PushCaption();
}

void TButton::PushCaption() {
  // Without a peer the caption stays in caption_ until PushProperties sends it.
  if (peer_) peer_->SetCaption(caption_);
}

void TButton::MakePeer(FormPeer& window) { peer_ = window.CreateButton(*this); }

void TButton::Clicked() {
  Dispatch([this] { Click(); });
}

void TButton::Click() {
  if (on_click_) on_click_(this);
}

}  // namespace toolkit
