#pragma once

// A full libjpeg decode, the reference the program's loads are measured against.

#include <cstdint>
#include <memory>
#include <string>

namespace bench {

struct FullPicture {
  int width = 0;
  int height = 0;
  std::unique_ptr<std::uint8_t[]> pixels;
};

// The shortest libjpeg loop with the program's decoder settings (accurate integer DCT, fancy
// upsampling, output straight into blue-green-red-unused; a file of several scans in
// buffered-image mode with one output pass once all scans are in): every pixel of the picture,
// into a freshly allocated buffer. libjpeg's own file source and error handler, as its manual
// gives the loop. With `into`, the pixels go there instead: decoding alone.
FullPicture FullDecode(const std::string& path, std::uint8_t* into = nullptr);

// Whether the file is a progressive JPEG.
bool IsProgressive(const std::string& path);

}  // namespace bench
