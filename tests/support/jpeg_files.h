#pragma once

#include <filesystem>

#include "testkit/image.h"

namespace testing_support {

// Decodes a JPEG file at full size by the reference decoder (reference_decoder.h): what a
// quality-minded viewer shows.
Image DecodeJpeg(const std::filesystem::path& path);

// Writes `image` as a baseline JPEG file, quality 90 and 4:2:0. Throws when it cannot be written.
void EncodeJpeg(const Image& image, const std::filesystem::path& path);

}  // namespace testing_support
