#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testing_support {

struct JpegOptions {
  int width = 64;
  int height = 48;
  bool grayscale = false;
  bool progressive = false;
  // Chroma subsampling of colour pictures: 2 for 4:2:0, 1 for 4:4:4.
  int chroma_step = 2;
  int quality = 95;
};

// The test pattern: smooth gradients with distinct red, green and blue, so that swapped channels,
// flipped rows or a wrong stride show. Returns R, G, B for (x, y).
void PatternPixel(int x, int y, std::uint8_t rgb[3]);

// Encodes the pattern with libjpeg.
std::vector<std::uint8_t> EncodeJpeg(const JpegOptions& options);

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A complete 1 x 1 PNG.
std::vector<std::uint8_t> TinyPng();

}  // namespace testing_support
