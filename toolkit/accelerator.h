#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace toolkit {

// A caption as it is drawn: the text without its accelerator marks, and the byte offset of the
// character marked as the accelerator, if one is.
struct MarkedText {
  std::string text;
  std::optional<std::size_t> accelerator;
  friend bool operator==(const MarkedText&, const MarkedText&) = default;
};

// Takes the accelerator marks out of a caption: "&x" draws x and marks it (the first mark is the
// accelerator; later ones are only not drawn), "&&" draws one ampersand, and an ampersand that
// ends the caption is not drawn.
MarkedText StripAccelerator(std::string_view caption);

}  // namespace toolkit
