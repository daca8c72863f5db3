/*
 * Keeps the signs in one constant table, so the spans and row pointers handed out stay valid for
 * the whole run.
 */
#include "horoscope/catalogue.h"

#include <array>
#include <cstddef>

namespace horoscope {

namespace {
constexpr std::array<SignEntry, 2> kSigns = {{
    {"Год Дракона", "Года: 1964,1976,1988,2000.", "1.jpg", "Дракон-ввести текст\rВвести текст "},
    {"Год Змеи", "Года: 1965,1977,1989,2001.", "2.jpg", "Змея-ввести текст\rВвести текст "},
}};
}  // namespace

std::span<const SignEntry> SignCatalogue() { return kSigns; }

const SignEntry* FindSign(int position) {
  // With two rows, positions 0 and 1 pass and 2 gives null.
  if (position < 0 || static_cast<std::size_t>(position) >= kSigns.size()) return nullptr;
  return &kSigns[static_cast<std::size_t>(position)];
}

}  // namespace horoscope
