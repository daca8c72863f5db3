/*
 * Decodes a JPEG with libjpeg or looks only at its header. Both functions go through a Reader,
 * which has the header parsed once constructed, so FullDecode can still change settings before
 * decompression starts. Closing is left to Reader's destructor.
 */
#include "bench/full_decode.h"

#include <cstdio>
#include <stdexcept>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace bench {
namespace {

// A decompressor on an open file, with libjpeg's own error handler (it exits on an error,
// which is what a benchmark of known files needs).
class Reader {
 public:
  // Throwing here skips the destructor, which is right as there is no file or decompressor to
  // release yet.
  explicit Reader(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
    if (file_ == nullptr) throw std::runtime_error("cannot open " + path);
    // The handler must be in place before the create call, which can already report errors.
    cinfo_.err = jpeg_std_error(&errors_);
    jpeg_create_decompress(&cinfo_);
    jpeg_stdio_src(&cinfo_, file_);
    jpeg_read_header(&cinfo_, TRUE);
  }
  ~Reader() {
    jpeg_destroy_decompress(&cinfo_);
    std::fclose(file_);
  }
  // cinfo_.err points at this object's own errors_, and the destructor closes file_, so a copy
  // would share both.
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  jpeg_decompress_struct* Info() { return &cinfo_; }

 private:
  std::FILE* file_;
  jpeg_decompress_struct cinfo_{};
  jpeg_error_mgr errors_{};
};

}  // namespace

FullPicture FullDecode(const std::string& path, std::uint8_t* into) {
  Reader reader(path);
  jpeg_decompress_struct& cinfo = *reader.Info();
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.do_fancy_upsampling = TRUE;
  cinfo.out_color_space = JCS_EXT_BGRX;
  cinfo.buffered_image = jpeg_has_multiple_scans(&cinfo);
  jpeg_start_decompress(&cinfo);
  FullPicture out;
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  // Four bytes per pixel without row padding: 6000 x 4000 gives a stride of 24000 and 96,000,000
  // bytes in all.
  const std::size_t stride = std::size_t{cinfo.output_width} * 4;
  // With a caller's buffer, out.pixels stays null; that buffer must hold stride * output_height
  // bytes.
  if (into == nullptr) {
    out.pixels = std::make_unique_for_overwrite<std::uint8_t[]>(stride * cinfo.output_height);
    into = out.pixels.get();
  }
  std::vector<JSAMPROW> rows(cinfo.output_height);
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = into + y * stride;
  if (cinfo.buffered_image) {
    // Reading to the end of the image first makes input_scan_number the last scan, so the single
    // output pass uses all coefficients.
    while (jpeg_consume_input(&cinfo) != JPEG_REACHED_EOI) {
    }
    jpeg_start_output(&cinfo, cinfo.input_scan_number);
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    // One call may return fewer rows than asked for; output_scanline advances by those delivered,
    // so the next call resumes there.
    jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline,
                        cinfo.output_height - cinfo.output_scanline);
  }
  if (cinfo.buffered_image) jpeg_finish_output(&cinfo);
  jpeg_finish_decompress(&cinfo);
  return out;
}

bool IsProgressive(const std::string& path) {
  Reader reader(path);
  return reader.Info()->progressive_mode != 0;
}

}  // namespace bench
