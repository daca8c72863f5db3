#pragma once

#include <cstdint>
#include <span>

namespace toolkit {

class TComponent;

// Reads a binary component stream (signature "TPF0") into `root`: checks that it describes the
// root's class, sets the root's properties, creates its components and places each on the root
// (TComponent::PlaceOn), assigns each to the published field of its name and binds event
// properties to published methods by name. Every field the root's class publishes must be set by
// the stream. Malformed or unfitting input throws a
// StreamError naming the offset and what is wrong; the caller then discards the half-read form.
void ReadRootComponent(std::span<const std::uint8_t> stream, TComponent& root);

}  // namespace toolkit
