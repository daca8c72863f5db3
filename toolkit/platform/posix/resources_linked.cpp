/*
 * Finds a resource by a linear, case-sensitive scan of the linked table; of equal names the first
 * wins.
 */
#include <optional>

#include "toolkit/platform/linked_resources.h"
#include "toolkit/platform/resources.h"

namespace toolkit {

std::optional<std::span<const std::uint8_t>> FindEmbeddedResource(std::string_view name) {
  for (const EmbeddedResource& resource : LinkedResources()) {
    if (resource.name == name) return resource.data;
  }
  return std::nullopt;
}

}  // namespace toolkit
