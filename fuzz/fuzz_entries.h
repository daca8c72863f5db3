#pragma once

// What each fuzz target does with one input, shared with the regression tests that replay the
// inputs the fuzzers once found. Each returns normally when the input had an outcome its
// component promises for any input: a result, or that component's own error. Anything else (a
// foreign exception, a broken invariant) escapes as an exception; memory errors, leaks and
// undefined behaviour are left to the sanitizers.

#include <cstdint>
#include <span>

namespace toolkit::fuzzing {

// The binary component stream read into a fresh test form of a headless application; a form
// that reads cleanly is then shown, so that the backend mirrors every property it was given.
// Expected: success or a toolkit::Exception (the reader's StreamError among them).
void ReadStreamInput(std::span<const std::uint8_t> input);

// The text form converted to the binary form. Expected: success or formtext::SyntaxError. What
// the converter accepts must be a well-formed stream that ends where its root object ends; it is
// then read as ReadStreamInput reads.
void ConvertTextInput(std::span<const std::uint8_t> input);

// The bytes written to "1.jpg" in a private directory of this process and loaded as the window
// loads its pictures (TPicture::LoadFromFile): with `whole`, once for the whole picture and once
// for each of several visible regions (larger than any picture, the window's picture area,
// partial iMCUs, one pixel, none); without, for two of them (the picture area, partial iMCUs).
// Expected: the same outcome for every load, a picture or a
// toolkit::Exception; each raster the smaller of its region and the picture; and every raster the
// top-left part of the largest one decoded.
void LoadPictureInput(std::span<const std::uint8_t> input, bool whole = true);

}  // namespace toolkit::fuzzing
