#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace toolkit {

// Where the executable format has no resources of its own, a program's resources are a table
// linked into it: each program links exactly one, made at build time from its resource files
// (embed_resources in cmake/FormResources.cmake).

// A named piece of raw data built into the executable.
struct EmbeddedResource {
  std::string_view name;
  std::span<const std::uint8_t> data;
};

std::span<const EmbeddedResource> LinkedResources();

}  // namespace toolkit
