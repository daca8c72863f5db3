/*
 * Converts between JPEG files and Image through libjpeg, and turns the library's errors into C++
 * exceptions. The public functions own the file, the error record and the image; Decode and Encode
 * run the library calls and return false on an error. Such an error reaches ErrorExit, which
 * stores the message and jumps back into whichever of the two is running, and the public function
 * then throws with that message.
 */
#include "tests/e2e/jpeg_files.h"

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace e2e {

namespace {

// libjpeg knows only `base`; it must stay the first member, because ErrorExit casts its address
// back to the whole struct.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which would end the process. The library expects this
// function not to return.
[[noreturn]] void ErrorExit(j_common_ptr info) {
  auto* error = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, error->message);
  std::longjmp(error->jump, 1);
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

FilePtr Open(const std::filesystem::path& path, const char* mode) {
  FilePtr file(std::fopen(path.c_str(), mode));
  if (!file) throw std::runtime_error("cannot open " + path.string());
  return file;
}

// libjpeg reports errors by longjmp: only trivially destructible locals live in here.
bool Decode(std::FILE* file, ErrorManager* error, Image* image) {
  jpeg_decompress_struct info;
  info.err = jpeg_std_error(&error->base);
  error->base.error_exit = &ErrorExit;
  // Set before the first library call that can fail. It returns 0 at first; an error comes back
  // here with 1, and the half-used decompressor is released.
  if (setjmp(error->jump) != 0) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  // These settings must follow jpeg_read_header, which fills in defaults, and precede
  // jpeg_start_decompress, which acts on them.
  info.dct_method = JDCT_ISLOW;
  info.do_fancy_upsampling = TRUE;
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  *image = Image(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
  while (info.output_scanline < info.output_height) {
    auto* row = reinterpret_cast<JSAMPLE*>(&image->At(0, static_cast<int>(info.output_scanline)));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool Encode(std::FILE* file, ErrorManager* error, const Image* image) {
  jpeg_compress_struct info;
  info.err = jpeg_std_error(&error->base);
  error->base.error_exit = &ErrorExit;
  if (setjmp(error->jump) != 0) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, file);
  info.image_width = static_cast<JDIMENSION>(image->Width());
  info.image_height = static_cast<JDIMENSION>(image->Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space set above, and would overwrite a quality set
  // earlier.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg's row type isn't const, though compression only reads the pixels.
    auto* row = const_cast<JSAMPLE*>(
        reinterpret_cast<const JSAMPLE*>(&image->At(0, static_cast<int>(info.next_scanline))));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

}  // namespace

Image DecodeJpeg(const std::filesystem::path& path) {
  static_assert(sizeof(Rgb) == 3, "decoded rows are written straight into the image");
  FilePtr file = Open(path, "rb");
  ErrorManager error{};
  Image image;
  if (!Decode(file.get(), &error, &image)) {
    throw std::runtime_error("cannot decode " + path.string() + ": " + error.message);
  }
  return image;
}

void EncodeJpeg(const Image& image, const std::filesystem::path& path) {
  FilePtr file = Open(path, "wb");
  ErrorManager error{};
  if (!Encode(file.get(), &error, &image)) {
    throw std::runtime_error("cannot encode " + path.string() + ": " + error.message);
  }
  // FileCloser ignores the result of fclose, so a failed write of buffered data has to be caught
  // here.
  if (std::fflush(file.get()) != 0) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace e2e
