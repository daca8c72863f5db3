#include "toolkit/image.h"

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
  picture_.SetOnChange([this] {
    if (peer_) peer_->SetPicture(picture_.Graphic());
  });
}

void TImage::CreatePeer(Backend& backend) { peer_ = CreateImagePeer(*this, backend); }

}  // namespace toolkit
