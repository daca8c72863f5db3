#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "toolkit/raster.h"

namespace toolkit {

class InputFile;

// A picture format: the extensions it is known by, how to recognise its content, and its
// decoder, a function from an open file to a complete raster. A decoder reports failure by
// throwing an Exception with the format's message.
struct PictureFormat {
  // Semicolon-separated, without full stops: "jpeg;jpg;jpe;jfif".
  std::string_view extensions;
  bool (*recognises)(std::span<const std::uint8_t> head);
  std::unique_ptr<Raster> (*decode)(InputFile& file);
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

  // The formats every picture knows: JPEG.
  static const PictureFormats& Default();

 private:
  std::vector<PictureFormat> formats_;
};

// The characters after the last full stop of the file name, without the full stop; empty when
// the name (its last path component) has none.
std::string_view FileExtension(std::string_view file_name);

}  // namespace toolkit
