#include "toolkit/image.h"

#include "toolkit/peer/form_peer.h"

namespace toolkit {

const ClassInfo& TImage::StaticClass() {
  static const ClassInfo info = [] {
    ClassInfo c;
    c.name = "TImage";
    c.parent = &TControl::StaticClass();
    c.create = [] { return std::make_unique<TImage>(); };
    return c;
  }();
  return info;
}

TImage::TImage() {
  picture_.SetOnChange([this] { PushPicture(); });
  // The picture is drawn unscaled from the area's top-left corner and cut at its edges, so no
  // more of it than the area's current size can ever be seen. An image that stretched or centred
  // its picture, or an area that changed size after a load, would need another region here (and
  // a new decode when it changed); no control does either.
  picture_.SetVisibleRegion([this] { return PictureRegion{Width(), Height()}; });
}

void TImage::MakePeer(FormPeer& window) { peer_ = window.CreateImage(); }

void TImage::PushPicture() {
  if (!peer_) return;
  peer_->SetPicture(picture_.Graphic());
  peer_->SetAccessibleName(picture_.FileName());
}

}  // namespace toolkit
