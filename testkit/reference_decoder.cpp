/*
 * Decodes JPEG files to four-byte pixels with libjpeg, or reads just their headers. Both functions
 * start with StartReading, which leaves the decompressor ready for settings, and then release the
 * decompressor before closing the file it reads from.
 */
#include "testkit/reference_decoder.h"

#include <cstdio>
#include <stdexcept>
#include <vector>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace testing_support {

namespace {

// Opens the file and reads its header into `cinfo`, with libjpeg's own error handler.
std::FILE* StartReading(const std::filesystem::path& path, jpeg_decompress_struct& cinfo,
                        jpeg_error_mgr& errors) {
  std::FILE* file = std::fopen(path.string().c_str(), "rb");
  if (file == nullptr) throw std::runtime_error("cannot open " + path.string());
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, file);
  jpeg_read_header(&cinfo, TRUE);
  return file;
}

}  // namespace

JpegHeader ReadJpegHeader(const std::filesystem::path& path) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errors;
  std::FILE* file = StartReading(path, cinfo, errors);
  const JpegHeader header{static_cast<int>(cinfo.image_width), static_cast<int>(cinfo.image_height),
                          cinfo.progressive_mode != 0};
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  return header;
}

ReferencePicture DecodeReference(const std::filesystem::path& path, std::uint8_t* into) {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr errors;
  std::FILE* file = StartReading(path, cinfo, errors);
  // Reading the header sets defaults, so these choices come after it, and they must precede
  // jpeg_start_decompress to take effect.
  cinfo.dct_method = JDCT_ISLOW;
  cinfo.do_fancy_upsampling = TRUE;
  cinfo.out_color_space = JCS_EXT_BGRX;
  cinfo.buffered_image = jpeg_has_multiple_scans(&cinfo);
  jpeg_start_decompress(&cinfo);
  ReferencePicture out;
  out.width = static_cast<int>(cinfo.output_width);
  out.height = static_cast<int>(cinfo.output_height);
  const std::size_t stride = std::size_t{cinfo.output_width} * 4;
  if (into == nullptr) {
    // The buffer is left uncleared because the decoder fills every row. With `into` given,
    // out.pixels stays null.
    out.pixels = std::make_unique_for_overwrite<std::uint8_t[]>(stride * cinfo.output_height);
    into = out.pixels.get();
  }
  std::vector<JSAMPROW> rows(cinfo.output_height);
  for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = into + y * stride;
  if (cinfo.buffered_image) {
    // Reading to the end of the file first lets the single output pass use the coefficients of the
    // last scan, not a coarse early state.
    while (jpeg_consume_input(&cinfo) != JPEG_REACHED_EOI) {
    }
    jpeg_start_output(&cinfo, cinfo.input_scan_number);
  }
  while (cinfo.output_scanline < cinfo.output_height) {
    // One call may deliver fewer rows than asked for, so the loop continues from output_scanline,
    // which libjpeg advances.
    jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline,
                        cinfo.output_height - cinfo.output_scanline);
  }
  if (cinfo.buffered_image) jpeg_finish_output(&cinfo);
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  std::fclose(file);
  return out;
}

}  // namespace testing_support
