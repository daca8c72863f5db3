#pragma once

#include <filesystem>

#include "tests/e2e/image.h"

namespace e2e {

// Decodes a JPEG file at full size, with the accurate integer transform and smooth chroma
// upsampling: what a quality-minded decoder shows. Throws on any decoder error.
Image DecodeJpeg(const std::filesystem::path& path);

// Writes `image` as a baseline JPEG file. Throws on any encoder error.
void EncodeJpeg(const Image& image, const std::filesystem::path& path);

}  // namespace e2e
