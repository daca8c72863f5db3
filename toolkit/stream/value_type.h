#pragma once

#include <cstdint>
#include <string_view>

namespace toolkit {

// The type byte that precedes every value of a binary component stream.
enum class ValueType : std::uint8_t {
  kNull = 0x00,
  kList = 0x01,
  kInt8 = 0x02,
  kInt16 = 0x03,
  kInt32 = 0x04,
  kExtended = 0x05,
  kString = 0x06,
  kIdent = 0x07,
  kFalse = 0x08,
  kTrue = 0x09,
  kBinary = 0x0A,
  kSet = 0x0B,
  kLString = 0x0C,
  kNil = 0x0D,
  kCollection = 0x0E,
  kSingle = 0x0F,
  kCurrency = 0x10,
  kDate = 0x11,
  kWString = 0x12,
  kInt64 = 0x13,
  kUtf8String = 0x14,
  kUString = 0x15,
  kQWord = 0x16,
};

// "Int16", "String", ...; "unknown type $XX" style names are made by the caller.
std::string_view ValueTypeName(std::uint8_t type);

}  // namespace toolkit
