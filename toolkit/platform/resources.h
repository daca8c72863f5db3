#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace toolkit {

// A named piece of raw data built into the executable.
struct EmbeddedResource {
  std::string_view name;
  std::span<const std::uint8_t> data;
};

// The raw data resource `name` (compared exactly, as resource names are stored upper-case) of
// the running executable, if it has one.
std::optional<std::span<const std::uint8_t>> FindEmbeddedResource(std::string_view name);

#ifndef _WIN32
// The table of resources linked into the executable; each program links exactly one, made at
// build time from its resource files.
std::span<const EmbeddedResource> LinkedResources();
#endif

}  // namespace toolkit
