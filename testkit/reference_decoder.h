#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

namespace testing_support {

// A JPEG file decoded by the shortest loop libjpeg's manual gives, with the settings of a
// quality-minded viewer: the accurate integer transform, smooth chroma upsampling, progressive
// files in buffered-image mode with one output pass once all scans are in. Pixels are blue,
// green, red and an unused byte, row after row.
struct ReferencePicture {
  int width = 0;
  int height = 0;
  std::unique_ptr<std::uint8_t[]> pixels;
};

// What a JPEG file's header says.
struct JpegHeader {
  int width = 0;
  int height = 0;
  bool progressive = false;
};

// Errors are libjpeg's own: a message and the end of the process.
JpegHeader ReadJpegHeader(const std::filesystem::path& path);

// With `into`, the pixels go there (width * height * 4 bytes) instead of into a fresh buffer, and
// the result holds none. Errors are libjpeg's own: a message and the end of the process.
ReferencePicture DecodeReference(const std::filesystem::path& path, std::uint8_t* into = nullptr);

}  // namespace testing_support
