#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace toolkit::fuzzing {

// Width times height as the frame header of a JPEG stream declares them, read by libjpeg as the
// decoder reads them; nothing when libjpeg cannot read the header.
std::optional<std::uint64_t> DeclaredPixels(std::span<const std::uint8_t> input);

}  // namespace toolkit::fuzzing
