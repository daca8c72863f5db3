#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace toolkit {

// The raw data resource `name` (compared exactly, as resource names are stored upper-case) of
// the running executable, if it has one.
std::optional<std::span<const std::uint8_t>> FindEmbeddedResource(std::string_view name);

}  // namespace toolkit
