#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "toolkit/raster.h"

namespace toolkit {

class InputFile;

// The part of a picture that can ever be shown: `width` x `height` pixels from its top-left
// corner. By default all of it.
struct PictureRegion {
  int width = std::numeric_limits<int>::max();
  int height = std::numeric_limits<int>::max();
};

// A decoded picture: its full size, and the pixels of the part of it inside the region it was
// decoded for (the raster is the smaller of the picture and the region in each direction).
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::unique_ptr<Raster> raster;
};

// A picture format: the extensions it is known by, how to recognise its content, and its
// decoder, a function from an open file and the region that can be shown to the decoded picture.
// Whatever the region, a file loads or fails alike: the region only spares the work and memory
// of pixels nobody sees. A decoder reports failure by throwing an Exception with the format's
// message.
struct PictureFormat {
  // Semicolon-separated, without full stops: "tiff;tif".
  std::string_view extensions;
  bool (*recognises)(std::span<const std::uint8_t> head);
  DecodedPicture (*decode)(InputFile& file, const PictureRegion& region);
};

// The registered picture formats, the most recently registered first.
class PictureFormats {
 public:
  // How many leading bytes a format's content check may look at.
  static constexpr std::size_t kHeadSize = 16;

  void Register(const PictureFormat& format);
  // Compares without regard to case.
  const PictureFormat* FindByExtension(std::string_view extension) const;
  const PictureFormat* FindByContent(std::span<const std::uint8_t> head) const;

  // The formats every picture knows: the toolkit's table of them (picture_format_registry.cpp).
  static const PictureFormats& Default();

 private:
  std::vector<PictureFormat> formats_;
};

// The file name's last path component: what follows the last slash or backslash.
std::string_view BaseName(std::string_view file_name);

// The characters after the last full stop of the file name, without the full stop; empty when
// the name (its last path component) has none.
std::string_view FileExtension(std::string_view file_name);

}  // namespace toolkit
