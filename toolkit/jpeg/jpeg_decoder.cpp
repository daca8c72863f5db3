#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
// The message codes and macros of the decoder's own error handling.
#include <jerror.h>

#include "toolkit/jpeg/jpeg_format.h"
#include "toolkit/platform/input_file.h"

// libjpeg reports fatal errors through error_exit, which must not return. It longjmps back to
// the setjmp of the phase that called into the library; each phase is a function whose locals
// are all trivially destructible, so the jump skips no destructor. The C++ side throws only
// after the phase has returned.

namespace toolkit {
namespace {

constexpr std::size_t kReadChunk = 64 * 1024;
// The decoder's quantizer keeps grayscale pictures to this many grey levels.
constexpr int kGreyLevels = 236;

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

struct SourceManager {
  jpeg_source_mgr pub;
  InputFile* file;
  JOCTET buffer[kReadChunk];
};

// A JPEG stream cut short ends with an inserted end-of-image marker, as libjpeg's own file
// source does, so the decoder finishes with a warning and shows what it has.
const JOCTET kFakeEoi[] = {0xFF, JPEG_EOI};

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  std::longjmp(errors->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<SourceManager*>(cinfo->src);
  std::ptrdiff_t count = source->file->Read(source->buffer, sizeof source->buffer);
  if (count < 0) ERREXIT(cinfo, JERR_FILE_READ);
  if (count == 0) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->pub.next_input_byte = kFakeEoi;
    source->pub.bytes_in_buffer = sizeof kFakeEoi;
    return TRUE;
  }
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = static_cast<std::size_t>(count);
  return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
  if (count <= 0) return;
  auto* source = &cinfo->src[0];
  auto remaining = static_cast<std::size_t>(count);
  while (remaining > source->bytes_in_buffer) {
    remaining -= source->bytes_in_buffer;
    (void)FillInputBuffer(cinfo);
  }
  source->next_input_byte += remaining;
  source->bytes_in_buffer -= remaining;
}

// Phase 1: read the header and settle how the picture is decoded. Returns false on error, and
// for pictures beyond the decoder's bounds.
bool ReadHeader(jpeg_decompress_struct* cinfo, ErrorManager* errors) {
  if (setjmp(errors->jump) != 0) return false;
  cinfo->mem->max_memory_to_use = kMaxDecoderMemory;
  jpeg_read_header(cinfo, TRUE);
  cinfo->dct_method = JDCT_ISLOW;
  cinfo->do_fancy_upsampling = TRUE;
  cinfo->scale_num = 1;
  cinfo->scale_denom = 1;
  if (cinfo->jpeg_color_space == JCS_GRAYSCALE) {
    cinfo->out_color_space = JCS_GRAYSCALE;
    cinfo->quantize_colors = TRUE;
    cinfo->desired_number_of_colors = kGreyLevels;
  } else if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK) {
    // The decoder makes CMYK of both; it becomes RGB in place afterwards.
    cinfo->out_color_space = JCS_CMYK;
  } else {
    // Straight into the raster's own pixel layout: no conversion pass afterwards.
    cinfo->out_color_space = JCS_EXT_BGRX;
  }
  cinfo->buffered_image = jpeg_has_multiple_scans(cinfo);
  jpeg_calc_output_dimensions(cinfo);
  return std::uint64_t{cinfo->output_width} * cinfo->output_height <= kMaxPixels;
}

// The blocks a scan covers: what decoding it costs, however little data it carries.
std::uint64_t ScanBlocks(const jpeg_decompress_struct* cinfo) {
  std::uint64_t blocks = 0;
  for (int i = 0; i < cinfo->comps_in_scan; ++i) {
    const jpeg_component_info* component = cinfo->cur_comp_info[i];
    blocks += std::uint64_t{component->width_in_blocks} * component->height_in_blocks;
  }
  return blocks;
}

// Phase 2: decode every row into `rows` (one pointer per output row). A quantized picture's
// grey levels are copied to `grey_map`: the decoder frees its colour map when it finishes.
// Returns false on error.
bool DecodeRows(jpeg_decompress_struct* cinfo, ErrorManager* errors, JSAMPROW* rows,
                JSAMPLE* grey_map) {
  if (setjmp(errors->jump) != 0) return false;
  jpeg_start_decompress(cinfo);
  if (cinfo->buffered_image) {
    // All scans first, then a single output pass of the complete picture. The scans are counted
    // and weighed as they come, so that a file of endless scans is refused early.
    int scans = 1;
    std::uint64_t scan_blocks = ScanBlocks(cinfo);
    int status;
    do {
      status = jpeg_consume_input(cinfo);
      if (status == JPEG_REACHED_SOS) {
        ++scans;
        scan_blocks += ScanBlocks(cinfo);
        if (scans > kMaxScans || scan_blocks > kMaxScanBlocks) return false;
      }
    } while (status != JPEG_REACHED_EOI && status != JPEG_SUSPENDED);
    jpeg_start_output(cinfo, cinfo->input_scan_number);
  }
  while (cinfo->output_scanline < cinfo->output_height) {
    jpeg_read_scanlines(cinfo, rows + cinfo->output_scanline,
                        cinfo->output_height - cinfo->output_scanline);
  }
  if (cinfo->buffered_image) jpeg_finish_output(cinfo);
  if (cinfo->quantize_colors) {
    for (int i = 0; i < cinfo->actual_number_of_colors; ++i) grey_map[i] = cinfo->colormap[0][i];
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

// Releases the decoder's memory however decoding ends.
class Decompressor {
 public:
  explicit Decompressor(InputFile& file) {
    cinfo_.err = jpeg_std_error(&errors_.pub);
    errors_.pub.error_exit = ErrorExit;
    errors_.pub.emit_message = IgnoreMessage;
    errors_.pub.output_message = IgnoreOutput;
    jpeg_create_decompress(&cinfo_);
    source_ = std::make_unique<SourceManager>();
    source_->file = &file;
    source_->pub.init_source = InitSource;
    source_->pub.fill_input_buffer = FillInputBuffer;
    source_->pub.skip_input_data = SkipInputData;
    source_->pub.resync_to_restart = jpeg_resync_to_restart;
    source_->pub.term_source = TermSource;
    source_->pub.bytes_in_buffer = 0;
    source_->pub.next_input_byte = nullptr;
    cinfo_.src = &source_->pub;
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo_); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  jpeg_decompress_struct* Info() { return &cinfo_; }
  ErrorManager* Errors() { return &errors_; }

 private:
  jpeg_decompress_struct cinfo_{};
  ErrorManager errors_{};
  std::unique_ptr<SourceManager> source_;
};

// Adobe's applications store CMYK inverted and say so in their APP14 marker; other writers store
// it plain. Either way each pixel becomes blue, green, red, unused in place.
void CmykToBgrx(Raster& raster, bool inverted) {
  for (int y = 0; y < raster.Height(); ++y) {
    std::uint8_t* pixel = raster.Row(y);
    for (int x = 0; x < raster.Width(); ++x, pixel += Raster::kBytesPerPixel) {
      unsigned c = pixel[0], m = pixel[1], yellow = pixel[2], k = pixel[3];
      if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        yellow = 255 - yellow;
        k = 255 - k;
      }
      pixel[0] = static_cast<std::uint8_t>((yellow * k + 127) / 255);
      pixel[1] = static_cast<std::uint8_t>((m * k + 127) / 255);
      pixel[2] = static_cast<std::uint8_t>((c * k + 127) / 255);
      pixel[3] = 0xFF;
    }
  }
}

// Grey levels come as indices into the quantizer's colour map; each becomes a grey pixel.
void ExpandGreyRows(const JSAMPLE* map, const std::vector<JSAMPLE>& indices, Raster& raster) {
  for (int y = 0; y < raster.Height(); ++y) {
    const JSAMPLE* in = indices.data() + static_cast<std::size_t>(y) * std::size_t(raster.Width());
    std::uint8_t* out = raster.Row(y);
    for (int x = 0; x < raster.Width(); ++x, out += Raster::kBytesPerPixel) {
      JSAMPLE grey = map[in[x]];
      out[0] = grey;
      out[1] = grey;
      out[2] = grey;
      out[3] = 0xFF;
    }
  }
}

}  // namespace

std::unique_ptr<Raster> DecodeJpeg(InputFile& file) {
  Decompressor decompressor(file);
  jpeg_decompress_struct* cinfo = decompressor.Info();
  if (!ReadHeader(cinfo, decompressor.Errors())) throw JpegError();

  auto width = static_cast<int>(cinfo->output_width);
  auto height = static_cast<int>(cinfo->output_height);
  auto raster = std::make_unique<Raster>(width, height);
  std::vector<JSAMPROW> rows(static_cast<std::size_t>(height));
  std::vector<JSAMPLE> indices;
  if (cinfo->quantize_colors) {
    indices.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
      rows[std::size_t(y)] = indices.data() + static_cast<std::size_t>(y) * std::size_t(width);
    }
  } else {
    for (int y = 0; y < height; ++y) rows[std::size_t(y)] = raster->Row(y);
  }
  JSAMPLE grey_map[256] = {};
  if (!DecodeRows(cinfo, decompressor.Errors(), rows.data(), grey_map)) throw JpegError();
  if (!indices.empty()) ExpandGreyRows(grey_map, indices, *raster);
  if (cinfo->out_color_space == JCS_CMYK) CmykToBgrx(*raster, cinfo->saw_Adobe_marker);
  return raster;
}

namespace {
bool RecognisesJpeg(std::span<const std::uint8_t> head) {
  return head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}
}  // namespace

PictureFormat JpegFormat() { return {"jpeg;jpg;jpe;jfif", RecognisesJpeg, DecodeJpeg}; }

}  // namespace toolkit
