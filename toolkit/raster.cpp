/*
 * Checks the size of a picture and allocates its pixel rows as one block.
 */
#include "toolkit/raster.h"

#include <stdexcept>

namespace toolkit {

Raster::Raster(int width, int height) : width_(width), height_(height) {
  if (width < 0 || height < 0) throw std::invalid_argument("negative raster size");
  // With a side of zero nothing is allocated and Pixels() stays null.
  if (!Empty()) {
    pixels_ =
        std::make_unique_for_overwrite<std::uint8_t[]>(Stride() * static_cast<std::size_t>(height));
  }
}

}  // namespace toolkit
