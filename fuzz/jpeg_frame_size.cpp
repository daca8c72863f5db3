/*
 * Asks libjpeg for the header alone, so no pixel is decoded, and turns its fatal errors into an
 * empty result: JumpOut leaves the failed call and lands in ReadHeader's setjmp.
 */
#include "fuzz/jpeg_frame_size.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

// libjpeg's error exit longjmps back to ReadHeader, whose locals are all trivially destructible.

namespace toolkit::fuzzing {
namespace {

// pub stays first: libjpeg holds a pointer to it, and JumpOut casts that pointer to the whole
// ErrorJump to reach jump.
struct ErrorJump {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

[[noreturn]] void JumpOut(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<ErrorJump*>(cinfo->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}

bool ReadHeader(jpeg_decompress_struct* cinfo, ErrorJump* errors,
                std::span<const std::uint8_t> input) {
  if (setjmp(errors->jump) != 0) return false;
  jpeg_mem_src(cinfo, input.data(), static_cast<unsigned long>(input.size()));
  return jpeg_read_header(cinfo, TRUE) == JPEG_HEADER_OK;
}

}  // namespace

std::optional<std::uint64_t> DeclaredPixels(std::span<const std::uint8_t> input) {
  jpeg_decompress_struct cinfo{};
  ErrorJump errors{};
  cinfo.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = JumpOut;
  errors.pub.emit_message = IgnoreMessage;
  jpeg_create_decompress(&cinfo);
  std::optional<std::uint64_t> pixels;
  if (ReadHeader(&cinfo, &errors, input)) {
    pixels = std::uint64_t{cinfo.image_width} * cinfo.image_height;
  }
  // Reached after a failed header too, so libjpeg's memory is released either way.
  jpeg_destroy_decompress(&cinfo);
  return pixels;
}

}  // namespace toolkit::fuzzing
