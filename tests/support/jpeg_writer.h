#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testing_support {

enum class JpegColour {
  kYCbCr,
  // CMYK as most writers store it, without Adobe's marker.
  kCmyk,
  // CMYK stored inverted, with Adobe's marker saying so, as Adobe's applications write it.
  kInvertedCmyk,
  // Inverted CMYK transformed to YCCK, with Adobe's marker.
  kYcck,
};

struct JpegOptions {
  int width = 64;
  int height = 48;
  bool grayscale = false;
  bool progressive = false;
  // Chroma subsampling of colour pictures: luma samples per chroma sample across (2 for 4:2:0,
  // 1 for 4:4:4, 4 for 4:1:1) and down, where 0 takes the step across (2 x 1 is 4:2:2, 1 x 2 is
  // 4:4:0). Each is 1 to 4.
  int chroma_step = 2;
  int chroma_step_down = 0;
  JpegColour colour = JpegColour::kYCbCr;
  bool arithmetic = false;
  int restart_interval = 0;
  int quality = 95;
};

// The test pattern: smooth gradients with distinct red, green and blue, so that swapped channels,
// flipped rows or a wrong stride show. Returns R, G, B for (x, y).
void PatternPixel(int x, int y, std::uint8_t rgb[3]);

// Encodes the pattern with libjpeg.
std::vector<std::uint8_t> EncodeJpeg(const JpegOptions& options);

// The same file claiming other dimensions in its frame header.
std::vector<std::uint8_t> WithDimensions(std::vector<std::uint8_t> jpeg, int width, int height);
// The same file claiming another sample precision.
std::vector<std::uint8_t> WithPrecision(std::vector<std::uint8_t> jpeg, int bits);
// The file's last scan repeated `times` more times before the end-of-image marker.
std::vector<std::uint8_t> WithLastScanRepeated(const std::vector<std::uint8_t>& jpeg, int times);

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A complete 1 x 1 PNG.
std::vector<std::uint8_t> TinyPng();

}  // namespace testing_support
