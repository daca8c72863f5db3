/*
 * Strips ampersand marks from a caption in a single pass, noting where the first marked character
 * lands in the output.
 */
#include "toolkit/accelerator.h"

namespace toolkit {

MarkedText StripAccelerator(std::string_view caption) {
  MarkedText marked;
  marked.text.reserve(caption.size());
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      marked.text += caption[i];
      continue;
    }
    if (++i == caption.size()) break;
    // Measured before appending: "&&a&b" becomes "&ab" with offset 2.
    if (caption[i] != '&' && !marked.accelerator) marked.accelerator = marked.text.size();
    marked.text += caption[i];
  }
  return marked;
}

}  // namespace toolkit
