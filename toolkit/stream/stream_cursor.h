#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace toolkit {

// Bounds-checked little-endian reading of a binary component stream. Every failure is a
// StreamError that names the offset and what was expected there.
class StreamCursor {
 public:
  explicit StreamCursor(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t Offset() const { return offset_; }
  std::size_t Remaining() const { return data_.size() - offset_; }
  bool AtEnd() const { return offset_ == data_.size(); }

  std::uint8_t PeekByte(std::string_view what) const;
  std::uint8_t ReadByte(std::string_view what);
  std::int64_t ReadSigned(std::size_t bytes, std::string_view what);
  std::uint64_t ReadUnsigned(std::size_t bytes, std::string_view what);
  // Length byte and bytes.
  std::string ReadShortString(std::string_view what);
  // uint32 byte count and bytes.
  std::string ReadLongString(std::string_view what);
  // uint32 count of UTF-16 units, then the units; returned as UTF-8.
  std::string ReadWideString(std::string_view what);

  [[noreturn]] void Fail(const std::string& message) const;
  [[noreturn]] void FailAt(std::size_t offset, const std::string& message) const;

 private:
  void Need(std::size_t bytes, std::string_view what) const;

  std::span<const std::uint8_t> data_;
  std::size_t offset_ = 0;
};

}  // namespace toolkit
