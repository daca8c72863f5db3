#pragma once

// Reads the resources of a 64-bit Windows executable (PE32+) from its resource directory, with
// every offset checked against the file, so that any input gives either the list or an error.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace rescheck {

// Malformed or unsupported input; the message says what is wrong and where.
class PeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A resource type or name: a number or a string (UTF-16 in the file, UTF-8 here).
struct ResourceId {
  std::optional<std::uint16_t> number;
  std::string name;

  static ResourceId Number(std::uint16_t value) { return {value, {}}; }
  static ResourceId Name(std::string value) { return {std::nullopt, std::move(value)}; }
  bool operator==(const ResourceId&) const = default;
  // "#14" for a number, the name itself otherwise.
  std::string ToString() const;
};

// Resource types of the Windows headers used here.
inline constexpr std::uint16_t kRtIcon = 3;
inline constexpr std::uint16_t kRtRcData = 10;
inline constexpr std::uint16_t kRtGroupIcon = 14;
inline constexpr std::uint16_t kRtVersion = 16;
inline constexpr std::uint16_t kRtManifest = 24;

struct Resource {
  ResourceId type;
  ResourceId name;
  std::uint16_t language = 0;
  std::span<const std::uint8_t> data;  // Points into the file's bytes.
};

// Every resource of the image in `file`, in directory order; none when it has no resource
// directory. Throws PeError for anything but a well-formed PE32+ image.
std::vector<Resource> ReadPeResources(std::span<const std::uint8_t> file);

}  // namespace rescheck
