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
  // Semicolon-separated, without full stops: "tiff;tif".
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

  // The formats every picture knows: those registered by a PictureFormatRegistration.
  static const PictureFormats& Default();

 private:
  std::vector<PictureFormat> formats_;
};

// Adds a format to PictureFormats::Default() while the program starts: each format's library
// defines one at namespace scope, and its objects are linked whole into every program (see
// toolkit/CMakeLists.txt), so that no format is left out for want of a reference to it. The
// formats are read, never changed, once main has begun.
class PictureFormatRegistration {
 public:
  explicit PictureFormatRegistration(const PictureFormat& format);
};

// The characters after the last full stop of the file name, without the full stop; empty when
// the name (its last path component) has none.
std::string_view FileExtension(std::string_view file_name);

}  // namespace toolkit
