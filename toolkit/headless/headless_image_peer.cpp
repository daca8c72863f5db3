/*
 * Mirrors an image control: its bounds, accessible name and a copy of the picture's pixels. It
 * sets no input handlers and never takes the focus.
 */
#include <cstddef>

#include "toolkit/headless/headless_backend.h"
#include "toolkit/headless/headless_form_peer.h"
#include "toolkit/peer/image_peer.h"
#include "toolkit/raster.h"

namespace toolkit {
namespace {

class HeadlessImagePeer final : public ImagePeer, private HeadlessPeer {
 public:
  HeadlessImagePeer(HeadlessBackend& backend, HeadlessPeer& form)
      : HeadlessPeer(backend, *this, &form) {}

  void SetBounds(const Rect& bounds) override { mirror_.bounds = bounds; }
  void SetAccessibleName(std::string_view name) override { mirror_.accessible_name = name; }
  // A null picture resets size and pixels. One that is present but empty still counts as a
  // picture, with no pixels copied.
  void SetPicture(const Raster* picture) override {
    mirror_.has_picture = picture != nullptr;
    mirror_.picture_width = picture != nullptr ? picture->Width() : 0;
    mirror_.picture_height = picture != nullptr ? picture->Height() : 0;
    mirror_.picture_pixels.clear();
    if (picture != nullptr && !picture->Empty()) {
      const std::uint8_t* pixels = picture->Pixels();
      // Copies whole rows, Stride() bytes each, so the mirror stays valid once the raster is gone.
      mirror_.picture_pixels.assign(pixels,
                                    pixels + picture->Stride() * std::size_t(picture->Height()));
    }
  }
};

}  // namespace

std::unique_ptr<ImagePeer> HeadlessFormPeer::CreateImage() {
  return std::make_unique<HeadlessImagePeer>(backend_, Parent());
}

}  // namespace toolkit
