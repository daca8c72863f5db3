/*
 * Turns a value's type byte into its name for messages.
 */
#include "toolkit/stream/value_type.h"

#include <array>

namespace toolkit {

std::string_view ValueTypeName(std::uint8_t type) {
  // Indexed by the type byte, so the order must follow ValueType, without gaps; bytes beyond the
  // table give "unknown".
  static constexpr std::array<std::string_view, 0x17> kNames = {
      "Null",     "List", "Int8",    "Int16", "Int32",      "Extended", "String",     "Ident",
      "False",    "True", "Binary",  "Set",   "LString",    "Nil",      "Collection", "Single",
      "Currency", "Date", "WString", "Int64", "UTF8String", "UString",  "QWord"};
  return type < kNames.size() ? kNames[type] : std::string_view("unknown");
}

}  // namespace toolkit
