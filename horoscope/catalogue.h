#pragma once

#include <span>
#include <string_view>

namespace horoscope {

// One sign the window offers: the line of the list, and what the OK command shows for it.
struct SignEntry {
  std::string_view list_text;
  std::string_view years_text;
  // Relative, without a directory: read from the current working directory.
  std::string_view picture_file;
  // Two lines joined by a single carriage return.
  std::string_view description_text;
};

// The signs in the order of the list's lines: row N belongs to line N.
std::span<const SignEntry> SignCatalogue();

// The row at a list position, or null for any position without one (-1 included).
const SignEntry* FindSign(int position);

}  // namespace horoscope
