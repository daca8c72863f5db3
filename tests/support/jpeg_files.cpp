/*
 * Converts between JPEG files and the tests' Image, changing the pixel layout on the way: the
 * reference decoder gives four bytes per pixel, blue first, and the encoder takes three, red
 * first.
 */
#include "tests/support/jpeg_files.h"

#include <cstdint>
#include <vector>

#include "testkit/jpeg_writer.h"
#include "testkit/reference_decoder.h"

namespace testing_support {

Image DecodeJpeg(const std::filesystem::path& path) {
  const ReferencePicture decoded = DecodeReference(path);
  Image image(decoded.width, decoded.height);
  const std::uint8_t* bgrx = decoded.pixels.get();
  for (int y = 0; y < image.Height(); ++y) {
    // The pointer runs on from row to row, so the decoded rows must be packed without padding; the
    // fourth byte is skipped.
    for (int x = 0; x < image.Width(); ++x, bgrx += 4) image.At(x, y) = {bgrx[2], bgrx[1], bgrx[0]};
  }
  return image;
}

void EncodeJpeg(const Image& image, const std::filesystem::path& path) {
  const std::vector<std::uint8_t> bytes =
      EncodeJpeg({.width = image.Width(), .height = image.Height(), .quality = 90},
                 [&image](int y, std::uint8_t* rgb) {
                   for (int x = 0; x < image.Width(); ++x, rgb += 3) {
                     const Rgb& pixel = image.At(x, y);
                     rgb[0] = pixel.r;
                     rgb[1] = pixel.g;
                     rgb[2] = pixel.b;
                   }
                 });
  WriteFile(path, bytes);
}

}  // namespace testing_support
