#pragma once

#include <string_view>

#include "toolkit/peer/control_peer.h"

namespace toolkit {

class Raster;

// A picture area: the picture drawn at its own pixel size from the area's top-left corner and
// cut at the area's edges; the rest of the area shows the form's background.
// Assistive technologies see it as a graphic named by the file its picture came from.
// Made by its form's peer empty and unnamed until the core says otherwise.
class ImagePeer : public ControlPeer {
 public:
  // `picture` (null: none) stays valid and unchanged until the next call or the peer's end.
  virtual void SetPicture(const Raster* picture) = 0;
  // Screen readers are told of the change; empty: no name.
  virtual void SetAccessibleName(std::string_view name) = 0;
};

}  // namespace toolkit
