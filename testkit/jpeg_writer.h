#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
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
  // Red, green and blue stored as they are, with Adobe's marker saying so.
  kRgb,
};

struct JpegOptions {
  int width = 64;
  int height = 48;
  bool grayscale = false;
  bool progressive = false;
  // Chroma subsampling of colour pictures: 2 for 4:2:0, 1 for 4:4:4.
  int chroma_step = 2;
  // Where not zero, the horizontal and vertical steps apart, in place of chroma_step: 2 and 1 for
  // 4:2:2, 1 and 2 for 4:4:0, 4 and 1 for 4:1:1.
  int chroma_h_step = 0;
  int chroma_v_step = 0;
  JpegColour colour = JpegColour::kYCbCr;
  bool arithmetic = false;
  int restart_interval = 0;
  int quality = 95;
  // Quantization values kept to 8 bits, as a baseline file must have them; without that, low
  // qualities get 16-bit tables and an extended sequential frame header.
  bool baseline = true;
  // Strong noise on every channel of every pixel over the pattern, so that each pixel differs
  // from its neighbours and a wrong neighbour shows in the decoded pixels.
  bool noise = false;
};

// The test pattern: smooth gradients with distinct red, green and blue, so that swapped channels,
// flipped rows or a wrong stride show. Returns R, G, B for (x, y).
void PatternPixel(int x, int y, std::uint8_t rgb[3]);

// Fills `rgb`, options.width pixels of R, G, B, with row `y` of a picture.
using RgbRows = std::function<void(int y, std::uint8_t* rgb)>;

// Encodes the picture of `rgb_rows` with libjpeg, as `options` says; grayscale and CMYK files are
// made from the red channel and from the inverse of the colour.
std::vector<std::uint8_t> EncodeJpeg(const JpegOptions& options, const RgbRows& rgb_rows);
// The same for the test pattern.
std::vector<std::uint8_t> EncodeJpeg(const JpegOptions& options);

// The same file claiming other dimensions in its frame header.
std::vector<std::uint8_t> WithDimensions(std::vector<std::uint8_t> jpeg, int width, int height);
// The same file claiming another sample precision.
std::vector<std::uint8_t> WithPrecision(std::vector<std::uint8_t> jpeg, int bits);
// A baseline file of one scan whose frame and scan headers claim lossless coding (predictor 1, no
// point transform), without its JFIF segment, so that a colour file is taken for RGB as lossless
// files are: the decoders that know lossless files read its entropy-coded data as sample
// differences and make some picture of it.
std::vector<std::uint8_t> WithLosslessHeaders(std::vector<std::uint8_t> jpeg);
// The file's first `scans` scans and the end-of-image marker: a progressive file whose later
// scans are missing.
std::vector<std::uint8_t> WithFirstScans(const std::vector<std::uint8_t>& jpeg, int scans);
// The file cut `fraction` of the way through scan `scan` (from 0), from its header to the next
// scan's, and the end-of-image marker: a file whose data ends inside that scan.
std::vector<std::uint8_t> WithScanCut(const std::vector<std::uint8_t>& jpeg, int scan,
                                      double fraction);
// The offset of the first restart marker at or after `fraction` of the way through the file.
std::size_t RestartMarkerNear(const std::vector<std::uint8_t>& jpeg, double fraction);
// The same file with that restart marker numbered out of turn.
std::vector<std::uint8_t> WithRestartOutOfTurn(std::vector<std::uint8_t> jpeg, double fraction);
// The file's last scan repeated `times` more times before the end-of-image marker.
std::vector<std::uint8_t> WithLastScanRepeated(const std::vector<std::uint8_t>& jpeg, int times);

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// A complete 1 x 1 PNG.
std::vector<std::uint8_t> TinyPng();

}  // namespace testing_support
