// libjpeg's system-dependent memory module, for the Windows build, which links libjpeg statically:
// it takes the place of the library's own, which allocates with malloc and frees with free, and
// keeps the decoder's large blocks for the next picture.
//
// The Windows heap takes blocks that large straight from the system and gives them back as they
// are freed, so each load of a picture of several scans would fault its coefficient buffer, some
// megabytes, in afresh. Kept here up to kKeptFreeBytes, as glibc's heap keeps them on Linux, the
// next load reuses the same pages.
//
// The functions are the ones libjpeg's memory manager calls, declared here with its C signatures.
// Every one of them is defined, so the linker never takes the library's own module; the build puts
// this object on every program's link line ahead of the libraries.

#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <mutex>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
// The message codes and macros of the decoder's own error handling.
#include <jerror.h>

#include "toolkit/jpeg/kept_blocks.h"
#include "toolkit/jpeg/kept_decoder_memory.h"
#include "toolkit/platform/freed_memory.h"

namespace toolkit {
namespace {

// Blocks from this size up are kept; the heap keeps smaller ones in its own free lists.
constexpr std::size_t kKeptBlockMin = std::size_t{256} << 10;

void ReleaseBlock(void* data) noexcept { std::free(data); }

struct KeptMemory {
  std::mutex mutex;
  KeptBlocks blocks{kKeptFreeBytes, ReleaseBlock};
};

KeptMemory& Kept() {
  static KeptMemory kept;
  return kept;
}

}  // namespace

std::size_t KeptDecoderMemoryBytes() noexcept {
  KeptMemory& kept = Kept();
  std::lock_guard lock(kept.mutex);
  return kept.blocks.Bytes();
}

}  // namespace toolkit

extern "C" {

struct backing_store_struct;

void* jpeg_get_small(j_common_ptr, std::size_t size) { return std::malloc(size); }

void jpeg_free_small(j_common_ptr, void* object, std::size_t) { std::free(object); }

void* jpeg_get_large(j_common_ptr, std::size_t size) {
  if (size >= toolkit::kKeptBlockMin) {
    toolkit::KeptMemory& kept = toolkit::Kept();
    std::lock_guard lock(kept.mutex);
    if (void* block = kept.blocks.Take(size)) return block;
  }
  return std::malloc(size);
}

// The size the memory manager passes is what it used of the block, not what it asked for; the
// heap knows the block's own.
void jpeg_free_large(j_common_ptr, void* object, std::size_t) {
  const std::size_t size = _msize(object);
  if (size < toolkit::kKeptBlockMin) {
    std::free(object);
    return;
  }
  toolkit::KeptMemory& kept = toolkit::Kept();
  std::lock_guard lock(kept.mutex);
  kept.blocks.Keep(object, size);
}

// What the decoder may still allocate: all it asks for, or what is left of max_memory_to_use
// where that is set. A decoder that needs more fails (below) rather than use a temporary file.
std::size_t jpeg_mem_available(j_common_ptr cinfo, std::size_t, std::size_t max_bytes_needed,
                               std::size_t already_allocated) {
  const long limit = cinfo->mem->max_memory_to_use;
  if (limit == 0) return max_bytes_needed;
  const auto bytes = static_cast<std::size_t>(limit);
  return bytes > already_allocated ? bytes - already_allocated : 0;
}

void jpeg_open_backing_store(j_common_ptr cinfo, backing_store_struct*, long) {
  ERREXIT(cinfo, JERR_NO_BACKING_STORE);
}

// No limit of the system's own: max_memory_to_use starts at 0, none.
long jpeg_mem_init(j_common_ptr) { return 0; }

void jpeg_mem_term(j_common_ptr) {}

}  // extern "C"
