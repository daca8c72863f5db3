#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace toolkit {

// The format of binary component streams, as the stream reader reads it and the converter from
// the text form writes it.

// The four bytes every stream starts with.
inline constexpr std::string_view kStreamSignature = "TPF0";

// A component record starts with a prefix byte when it has flags: kRecordPrefix in the high four
// bits, the flags in the low four. A record without flags starts with the length of its class
// name, so a class name must be shorter than kRecordPrefix bytes.
inline constexpr std::uint8_t kRecordPrefix = 0xF0;
// The component is declared by an ancestor's layout ("inherited").
inline constexpr std::uint8_t kFlagInherited = 0x01;
// The prefix is followed by the component's position among its parent's children.
inline constexpr std::uint8_t kFlagChildPosition = 0x02;
// The component is written in place inside another's layout ("inline").
inline constexpr std::uint8_t kFlagInline = 0x04;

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
constexpr std::string_view ValueTypeName(std::uint8_t type) {
  constexpr std::array<std::string_view, 0x17> kNames = {
      "Null",     "List", "Int8",    "Int16", "Int32",      "Extended", "String",     "Ident",
      "False",    "True", "Binary",  "Set",   "LString",    "Nil",      "Collection", "Single",
      "Currency", "Date", "WString", "Int64", "UTF8String", "UString",  "QWord"};
  return type < kNames.size() ? kNames[type] : std::string_view("unknown");
}

}  // namespace toolkit
