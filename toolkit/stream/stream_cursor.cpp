/*
 * Reads numbers and strings from a byte span and moves one shared offset forward. Each read checks
 * the bytes left before it touches them, so the offset never passes the end and Remaining() cannot
 * wrap around. Failures throw StreamError through FailAt.
 */
#include "toolkit/stream/stream_cursor.h"

#include <cstdio>

#include "toolkit/exception.h"
#include "toolkit/text/text.h"

namespace toolkit {

void StreamCursor::FailAt(std::size_t offset, const std::string& message) const {
  // Large enough: the fixed text takes 30 characters and a 64-bit offset at most 20.
  char where[64];
  std::snprintf(where, sizeof where, "Form stream error at offset %zu: ", offset);
  throw StreamError(where + message);
}

void StreamCursor::Fail(const std::string& message) const { FailAt(offset_, message); }

void StreamCursor::Need(std::size_t bytes, std::string_view what) const {
  // Compared with what is left, not added to the offset, where a huge count could overflow.
  if (bytes > Remaining()) {
    Fail("stream ends inside " + std::string(what) + " (" + std::to_string(bytes) +
         " bytes needed, " + std::to_string(Remaining()) + " left)");
  }
}

std::uint8_t StreamCursor::PeekByte(std::string_view what) const {
  Need(1, what);
  return data_[offset_];
}

std::uint8_t StreamCursor::ReadByte(std::string_view what) {
  Need(1, what);
  return data_[offset_++];
}

// Lowest byte first: 34 12 gives 0x1234. `bytes` may be at most 8, the width of the result.
std::uint64_t StreamCursor::ReadUnsigned(std::size_t bytes, std::string_view what) {
  Need(bytes, what);
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i) {
    value |= std::uint64_t{data_[offset_ + i]} << (8 * i);
  }
  offset_ += bytes;
  return value;
}

std::int64_t StreamCursor::ReadSigned(std::size_t bytes, std::string_view what) {
  std::uint64_t raw = ReadUnsigned(bytes, what);
  if (bytes < 8) {
    std::uint64_t sign = std::uint64_t{1} << (8 * bytes - 1);
    // Fills the bits above the sign. One byte 0xFE has sign bit 0x80, so all bits above the low
    // eight are set and the result is -2. Eight bytes need no filling.
    if ((raw & sign) != 0) raw |= ~((sign << 1) - 1);
  }
  return static_cast<std::int64_t>(raw);
}

std::string StreamCursor::ReadShortString(std::string_view what) {
  std::size_t length = ReadByte(what);
  Need(length, what);
  std::string text(reinterpret_cast<const char*>(data_.data() + offset_), length);
  offset_ += length;
  return text;
}

std::string StreamCursor::ReadLongString(std::string_view what) {
  std::size_t start = offset_;
  auto length = static_cast<std::size_t>(ReadUnsigned(4, what));
  // Reported at the count, not after it, since the count is what does not fit.
  if (length > Remaining()) {
    FailAt(start, std::string(what) + " claims " + std::to_string(length) + " bytes, only " +
                      std::to_string(Remaining()) + " follow");
  }
  std::string text(reinterpret_cast<const char*>(data_.data() + offset_), length);
  offset_ += length;
  return text;
}

std::string StreamCursor::ReadWideString(std::string_view what) {
  std::size_t start = offset_;
  auto units = static_cast<std::size_t>(ReadUnsigned(4, what));
  // Dividing avoids the overflow that doubling the count could cause: with 7 bytes left, 3 units
  // fit and 4 do not. The check also precedes the allocation, so a false count cannot demand a
  // huge buffer.
  if (units > Remaining() / 2) {
    FailAt(start, std::string(what) + " claims " + std::to_string(units) + " UTF-16 units, only " +
                      std::to_string(Remaining()) + " bytes follow");
  }
  std::u16string wide(units, u'\0');
  for (char16_t& unit : wide) unit = static_cast<char16_t>(ReadUnsigned(2, what));
  return Utf16ToUtf8(wide);
}

}  // namespace toolkit
