#pragma once

#include <memory>

#include "toolkit/control.h"
#include "toolkit/peer/image_peer.h"
#include "toolkit/picture.h"

namespace toolkit {

// A picture area. The picture is drawn at its own pixel size with its top-left corner on the
// area's, cut at the area's right and bottom edges; not stretched, centred, scaled or
// transparent. The area keeps its size whatever the picture.
class TImage : public TControl {
 public:
  static const ClassInfo& StaticClass();
  const ClassInfo& ClassType() const override { return StaticClass(); }

  TImage();

  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }

  void DestroyPeer() override { peer_.reset(); }
  ControlPeer* BasePeer() const override { return peer_.get(); }

 protected:
  void MakePeer(FormPeer& window) override;
  void PushProperties() override { PushPicture(); }

 private:
  // The picture and its name.
  void PushPicture();

  TPicture picture_;
  std::unique_ptr<ImagePeer> peer_;
};

}  // namespace toolkit
