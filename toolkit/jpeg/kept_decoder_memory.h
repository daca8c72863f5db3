#pragma once

#include <cstddef>

namespace toolkit {

// The bytes of the picture decoder's freed working memory kept for the next picture, where the
// toolkit keeps it itself (the Windows build: kept_decoder_memory.cpp).
std::size_t KeptDecoderMemoryBytes() noexcept;

}  // namespace toolkit
