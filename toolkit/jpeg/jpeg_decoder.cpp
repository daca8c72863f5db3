#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>
// The message codes and macros of the decoder's own error handling.
#include <jerror.h>

#include "toolkit/jpeg/jpeg_format.h"
#include "toolkit/platform/input_file.h"

// libjpeg reports fatal errors through error_exit, which must not return. It longjmps back to
// the setjmp of the phase that called into the library; each phase is a function whose locals
// are all trivially destructible, so the jump skips no destructor. The C++ side throws only
// after the phase has returned: JpegError, or std::bad_alloc where the library's memory could not
// be allocated.

namespace toolkit {
namespace {

constexpr std::size_t kReadChunk = std::size_t{64} * 1024;
// The decoder's quantizer keeps grayscale pictures to this many grey levels.
constexpr int kGreyLevels = 236;
// A file of several scans decoded for a region is decoded in a frame that ends a few iMCU rows
// below the one that holds the region's last row, as far as the region's pixels take from. Fancy
// upsampling takes from the next iMCU row's first rows. Block smoothing, which the decoder applies
// to a progressive picture some of whose coefficients its scans left unfinished, takes from the two
// iMCU rows below each, and these must not be the frame's last for it to smooth as in the declared
// frame.
constexpr JDIMENSION kUpsamplingContextImcuRows = 1;
constexpr JDIMENSION kSmoothingContextImcuRows = 3;

struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  // The error was an allocation that failed, not a refusal of the file.
  bool out_of_memory;
};

struct SourceManager {
  jpeg_source_mgr pub;
  InputFile* file;
  // The file has ended: the buffer holds the inserted end-of-image marker.
  bool ended;
  // Where the buffer's first byte lies in the file, and how many bytes were read into it.
  std::uint64_t buffer_offset;
  std::size_t buffer_size;
  JOCTET buffer[kReadChunk];
};

// A JPEG stream cut short ends with an inserted end-of-image marker, as libjpeg's own file
// source does, so the decoder finishes with a warning and shows what it has.
const JOCTET kFakeEoi[] = {0xFF, JPEG_EOI};

// The library's memory manager reports an allocation of its own that failed as JERR_OUT_OF_MEMORY
// with 0 (its own state), 2 (a small object) or 4 (a large one); the other parameters of that
// code are requests it refuses by their size, for a file beyond what it decodes.
bool IsFailedAllocation(const jpeg_error_mgr& error) {
  const int which = error.msg_parm.i[0];
  return error.msg_code == JERR_OUT_OF_MEMORY && (which == 0 || which == 2 || which == 4);
}

[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
  auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
  errors->out_of_memory = IsFailedAllocation(errors->pub);
  std::longjmp(errors->jump, 1);
}

// The exception for an error that ended a phase.
[[noreturn]] void ThrowPhaseError(const ErrorManager& errors) {
  if (errors.out_of_memory) throw std::bad_alloc();
  throw JpegError();
}

void IgnoreMessage(j_common_ptr, int) {}
void IgnoreOutput(j_common_ptr) {}

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr cinfo) {
  auto* source = reinterpret_cast<SourceManager*>(cinfo->src);
  std::ptrdiff_t count = source->file->Read(source->buffer, sizeof source->buffer);
  if (count < 0) ERREXIT(cinfo, JERR_FILE_READ);
  source->buffer_offset += source->buffer_size;
  source->buffer_size = static_cast<std::size_t>(std::max<std::ptrdiff_t>(count, 0));
  if (count == 0) {
    WARNMS(cinfo, JWRN_JPEG_EOF);
    source->ended = true;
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
    // Skipping past the end of the file: what is left to skip is not there, and the inserted
    // end-of-image marker stays for the decoder to find. Filling again would read the ended
    // file once for every two bytes of a segment length up to 65535.
    if (reinterpret_cast<SourceManager*>(cinfo->src)->ended) return;
    remaining -= source->bytes_in_buffer;
    (void)FillInputBuffer(cinfo);
  }
  source->next_input_byte += remaining;
  source->bytes_in_buffer -= remaining;
}

bool IsRestartMarker(int code) { return code >= JPEG_RST0 && code < JPEG_RST0 + 8; }

// Passes over entropy-coded data from `next`, sixteen bytes at a time, up to the first 0xFF that
// begins a marker ReadToMarker returns: one followed by neither 0, nor 0xFF, nor with
// `past_restarts` a restart marker's code. Stops short of the last sixteen bytes, where the byte
// after a 0xFF may lie in the next buffer, and passes over nothing where the processor has no
// vector instructions for it: ReadToMarker takes the rest a 0xFF at a time. The data holds a 0xFF
// every hundred bytes or so, most of them stuffed, and a restart marker every few hundred where
// intervals are short: one by one, they cost more than the search for them.
const JOCTET* PassOverData(const JOCTET* next, const JOCTET* end, bool past_restarts) {
#if defined(__SSE2__)
  const __m128i all_ff = _mm_set1_epi8(-1);
  const __m128i zero = _mm_setzero_si128();
  const __m128i restart_bits = _mm_set1_epi8(static_cast<char>(0xF8));
  // The top five bits of RST0 to RST7; never matched without `past_restarts`.
  const __m128i restart = past_restarts ? _mm_set1_epi8(static_cast<char>(JPEG_RST0)) : all_ff;
  for (; end - next > 16; next += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + 1));
    const __m128i passed =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(after, zero), _mm_cmpeq_epi8(after, all_ff)),
                     _mm_cmpeq_epi8(_mm_and_si128(after, restart_bits), restart));
    const auto marker = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_andnot_si128(passed, _mm_cmpeq_epi8(bytes, all_ff))));
    if (marker != 0) return next + std::countr_zero(marker);
  }
#else
  (void)end;
  (void)past_restarts;
#endif
  return next;
}

// Reads the entropy-coded data on to the next marker as the entropy decoder reads it: 0xFF, any
// number of 0xFF fill bytes, then 0 for a stuffed 0xFF data byte or else a marker's code, which
// is returned, read; with `past_restarts`, on past restart markers to the first other marker. At
// the end of the file that is the inserted end-of-image marker. The position is kept in locals
// and stored back once per buffer: stores through the source's byte pointers could alias
// anything, and the data holds a 0xFF every hundred bytes or so.
int ReadToMarker(j_decompress_ptr cinfo, bool past_restarts) {
  jpeg_source_mgr* source = cinfo->src;
  bool after_ff = false;
  while (true) {
    if (source->bytes_in_buffer == 0) (void)FillInputBuffer(cinfo);
    const JOCTET* next = source->next_input_byte;
    const JOCTET* const end = next + source->bytes_in_buffer;
    int code = 0;
    if (!after_ff) next = PassOverData(next, end, past_restarts);
    while (next != end && code == 0) {
      if (!after_ff) {
        const void* ff = std::memchr(next, 0xFF, static_cast<std::size_t>(end - next));
        after_ff = ff != nullptr;
        next = ff == nullptr ? end : static_cast<const JOCTET*>(ff) + 1;
        continue;
      }
      const JOCTET byte = *next++;
      if (byte == 0xFF) continue;
      after_ff = false;
      if (!(past_restarts && IsRestartMarker(byte))) code = byte;
    }
    source->next_input_byte = next;
    source->bytes_in_buffer = static_cast<std::size_t>(end - next);
    if (code != 0) return code;
  }
}

// Passes over the rest of the current scan's entropy-coded data without decoding it, for a scan
// without restart intervals: on to the first marker, which is left read, as the entropy decoder
// leaves a marker it runs into. The decoder then takes the scan's remaining blocks as empty and
// goes on from that marker as it would have after decoding every block: decoding entropy-coded
// data raises warnings only, never an error, and stops at the first marker.
void PassOverScanData(j_decompress_ptr cinfo) {
  if (cinfo->unread_marker == 0) cinfo->unread_marker = ReadToMarker(cinfo, false);
}

// After a scan's last block: passes over what is left of its data, on to the first marker that
// is not a restart marker, which is left read for the marker reader. The marker reader would pass
// over the same bytes one by one, and over restart markers, which it ignores: the one the decoder
// may have met at the end of the last interval it decoded too.
void PassOverRestOfScan(j_decompress_ptr cinfo) {
  if (cinfo->unread_marker != 0 && !IsRestartMarker(cinfo->unread_marker)) return;
  cinfo->unread_marker = ReadToMarker(cinfo, true);
}

// A marker that the decoder, finding it where a restart marker is due, leaves unread, taking the
// rest of the scan as empty: any valid marker but a restart marker.
bool EndsScanAtRestart(int code) { return code >= 0xC0 && code < 0xFF && !IsRestartMarker(code); }

// Where the decoder will next take a byte from, in the file.
std::uint64_t SourcePosition(const SourceManager& source) {
  return source.buffer_offset +
         static_cast<std::size_t>(source.pub.next_input_byte - source.buffer);
}

// Puts the source back to `position`, from which it had read on.
void ReturnSourceTo(j_decompress_ptr cinfo, std::uint64_t position) {
  auto* source = reinterpret_cast<SourceManager*>(cinfo->src);
  if (!source->file->Rewind()) ERREXIT(cinfo, JERR_FILE_READ);
  std::uint64_t offset = 0;
  while (offset < position) {
    const std::ptrdiff_t count = source->file->Read(
        source->buffer,
        static_cast<std::size_t>(std::min<std::uint64_t>(kReadChunk, position - offset)));
    if (count <= 0) ERREXIT(cinfo, JERR_FILE_READ);
    offset += static_cast<std::uint64_t>(count);
  }
  source->ended = false;
  source->buffer_offset = position;
  source->buffer_size = 0;
  source->pub.next_input_byte = source->buffer;
  source->pub.bytes_in_buffer = 0;
}

// Passes over the rest of the current scan's data, for a scan with restart intervals, where what
// follows ends the scan as decoding it would: restart markers, then a valid marker that is not
// one. The decoder, finding that marker where a restart is due, leaves it and takes the rest of
// the scan as empty, and goes on from it as it would have after decoding every interval: whether
// decoding meets the restart markers in turn or not, it never reads past that marker (a restart
// marker out of turn is discarded, left or resynchronised on, each up to the next marker at
// most), nor does the marker reader after the scan, which passes over restart markers and data.
// A marker code that is no valid marker is different: the decoder's resynchronisation passes
// over it where the marker reader would fail on it, depending on where decoding met it. Then the
// source goes back to where it was, and the scan is decoded to its end.
void PassOverRestartScanData(j_decompress_ptr cinfo) {
  if (cinfo->unread_marker != 0 && !IsRestartMarker(cinfo->unread_marker)) return;
  auto* source = reinterpret_cast<SourceManager*>(cinfo->src);
  if (source->ended) return;
  const std::uint64_t start = SourcePosition(*source);
  const int code = ReadToMarker(cinfo, true);
  if (EndsScanAtRestart(code)) {
    cinfo->unread_marker = code;
  } else {
    ReturnSourceTo(cinfo, start);
  }
}

// Phase 0: set up the decoder, which allocates its memory manager and first objects. Returns false
// on error; the decoder is then destroyed as after any other phase.
bool CreateDecoder(jpeg_decompress_struct* cinfo, ErrorManager* errors) {
  if (setjmp(errors->jump) != 0) return false;
  jpeg_create_decompress(cinfo);
  return true;
}

// Phase 1: read the header and settle how the picture is decoded. Returns false on error.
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
    // Grey is quantized in one pass whatever this says; saying so lets the decoder skip the rows
    // below the region, which it refuses to do for a two-pass quantizer.
    cinfo->two_pass_quantize = FALSE;
    cinfo->desired_number_of_colors = kGreyLevels;
  } else if (cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK) {
    // The decoder makes CMYK of both; it becomes RGB afterwards.
    cinfo->out_color_space = JCS_CMYK;
  } else {
    // Straight into the raster's own pixel layout: no conversion pass afterwards.
    cinfo->out_color_space = JCS_EXT_BGRX;
  }
  cinfo->buffered_image = jpeg_has_multiple_scans(cinfo);
  jpeg_calc_output_dimensions(cinfo);
  return true;
}

// The frame as the file declares it, whatever frame the decoder is shown: each component's height
// in blocks, by component index. The bounds on a file's cost are taken from it.
struct DeclaredFrame {
  JDIMENSION height_in_blocks[MAX_COMPONENTS];
};

DeclaredFrame FrameOf(const jpeg_decompress_struct* cinfo) {
  DeclaredFrame frame{};
  for (int i = 0; i < cinfo->num_components; ++i) {
    frame.height_in_blocks[i] = cinfo->comp_info[i].height_in_blocks;
  }
  return frame;
}

// The coefficients the decoder keeps for a file of several scans, for the declared frame: one
// buffer a component, its blocks padded to whole MCUs.
std::uint64_t CoefficientBytes(const jpeg_decompress_struct* cinfo, const DeclaredFrame& frame) {
  std::uint64_t bytes = 0;
  for (int i = 0; i < cinfo->num_components; ++i) {
    const jpeg_component_info& component = cinfo->comp_info[i];
    const auto round_up = [](std::uint64_t value, int step) {
      return (value + static_cast<unsigned>(step) - 1) / static_cast<unsigned>(step) *
             static_cast<unsigned>(step);
    };
    bytes += round_up(component.width_in_blocks, component.h_samp_factor) *
             round_up(frame.height_in_blocks[i], component.v_samp_factor) * sizeof(JBLOCK);
  }
  return bytes;
}

// The blocks a scan covers in the declared frame, weighted by its coding: what decoding it costs,
// however little data it carries.
std::uint64_t ScanBlocks(const jpeg_decompress_struct* cinfo, const DeclaredFrame& frame) {
  std::uint64_t blocks = 0;
  for (int i = 0; i < cinfo->comps_in_scan; ++i) {
    const jpeg_component_info* component = cinfo->cur_comp_info[i];
    blocks += std::uint64_t{component->width_in_blocks} *
              frame.height_in_blocks[component->component_index];
  }
  return cinfo->arith_code ? blocks * kArithmeticBlockWeight : blocks;
}

// For a file of several scans decoded for its first `rows` rows: shows the decoder a frame that
// ends `context_rows` iMCU rows below the one that holds the last of them, where that is above
// the declared frame's end, and returns whether it did. Each scan then ends after the frame's
// blocks, and the marker reader passes over the rest of its data as decoding it would (see
// PassOverRestOfScan), and the coefficient buffer holds the frame's blocks only. The scans' blocks
// come in the same order either way, row by row from the top, so those of the frame are decoded
// as in the declared one. What jpeg_read_header worked out from the frame's height is worked out
// again, as the decoder does, for the shorter frame.
bool LimitFrame(jpeg_decompress_struct* cinfo, JDIMENSION rows, JDIMENSION context_rows) {
  const JDIMENSION imcu_height = static_cast<JDIMENSION>(cinfo->max_v_samp_factor) * DCTSIZE;
  const std::uint64_t imcu_rows =
      (std::uint64_t{rows} + imcu_height - 1) / imcu_height + context_rows;
  if (imcu_rows >= cinfo->total_iMCU_rows) return false;
  cinfo->image_height = static_cast<JDIMENSION>(imcu_rows * imcu_height);
  for (int i = 0; i < cinfo->num_components; ++i) {
    jpeg_component_info& component = cinfo->comp_info[i];
    component.height_in_blocks =
        static_cast<JDIMENSION>(imcu_rows) * static_cast<JDIMENSION>(component.v_samp_factor);
    component.downsampled_height = component.height_in_blocks * DCTSIZE;
  }
  cinfo->total_iMCU_rows = static_cast<JDIMENSION>(imcu_rows);
  jpeg_calc_output_dimensions(cinfo);
  return true;
}

// Block smoothing estimates the DC coefficient and this many AC coefficients after it, in zigzag
// order.
constexpr int kSmoothedAcCoefficients = 9;

// Whether the output pass may smooth blocks. The decoder smooths a progressive picture only where
// the scans it has read leave one of the smoothed AC coefficients of some component unfinished,
// its bits not all known (it checks more before each output pass, so this may say yes where it
// does not smooth).
bool BlockSmoothingMayApply(const jpeg_decompress_struct* cinfo) {
  if (!cinfo->do_block_smoothing || !cinfo->progressive_mode || cinfo->coef_bits == nullptr) {
    return false;
  }
  for (int i = 0; i < cinfo->num_components; ++i) {
    const int* bits = cinfo->coef_bits[i];
    if (std::any_of(bits + 1, bits + 1 + kSmoothedAcCoefficients,
                    [](int unknown_bits) { return unknown_bits != 0; })) {
      return true;
    }
  }
  return false;
}

enum class Started {
  kStarted,
  kFailed,
  // The frame ends above the rows block smoothing takes from, and smoothing may apply.
  kFrameTooShort,
};

// Phase 2: start decompressing, on the region path with the columns narrowed to the first
// `columns` where that spares work. A file of several scans is read whole first (the scans are
// counted and weighed as they come, so that a file of endless scans is refused early) and its one
// output pass started, unless `short_of_smoothing` says the frame ends above the rows block
// smoothing takes from and the scans read leave smoothing to do. Fails on error, and for files
// beyond the scan bounds.
Started StartDecoding(jpeg_decompress_struct* cinfo, ErrorManager* errors,
                      const DeclaredFrame& frame, JDIMENSION columns, bool region_path,
                      bool short_of_smoothing) {
  if (setjmp(errors->jump) != 0) return Started::kFailed;
  jpeg_start_decompress(cinfo);
  int scans = 1;
  std::uint64_t scan_blocks = ScanBlocks(cinfo, frame);
  if (scan_blocks > kMaxScanBlocks) return Started::kFailed;
  if (cinfo->buffered_image) {
    int status;
    do {
      status = jpeg_consume_input(cinfo);
      if (status == JPEG_SCAN_COMPLETED && region_path) PassOverRestOfScan(cinfo);
      if (status == JPEG_REACHED_SOS) {
        ++scans;
        scan_blocks += ScanBlocks(cinfo, frame);
        if (scans > kMaxScans || scan_blocks > kMaxScanBlocks) return Started::kFailed;
      }
    } while (status != JPEG_REACHED_EOI && status != JPEG_SUSPENDED);
    if (short_of_smoothing && BlockSmoothingMayApply(cinfo)) return Started::kFrameTooShort;
    jpeg_start_output(cinfo, cinfo->input_scan_number);
  }
  // Fancy upsampling takes a pixel's neighbours in the next column; at the edge of a crop it
  // repeats the last one instead, as at the picture's edge. One iMCU more than the region keeps
  // that edge away from every column of the region.
  const auto imcu_width = static_cast<JDIMENSION>(cinfo->max_h_samp_factor * DCTSIZE);
  if (region_path && !cinfo->quantize_colors && columns < cinfo->output_width &&
      cinfo->output_width - columns > imcu_width) {
    JDIMENSION x = 0;
    JDIMENSION width = columns + imcu_width;
    jpeg_crop_scanline(cinfo, &x, &width);
  }
  return Started::kStarted;
}

// What the rows phase works with: the raster to fill, and one row of the decoder's output. Rows
// go straight into the raster when they have its width and pixel layout, else through the
// scratch row. Off the region path every row of the picture is decoded.
struct RowTarget {
  Raster* raster;
  JSAMPLE* scratch;
  bool direct;
  bool region_path;
};

// Phase 3: produce the raster's rows, then let the decoder read the rest of the file. Off the
// region path the rows below the raster are decoded into the scratch row. On it, in
// buffered-image mode the file has been read already and the output pass ends early; otherwise
// the scan's data below the raster is passed over or decoded without output, the rows there are
// skipped, and the last row is read, because skipping to the end would leave the rest of the
// file unread. Returns false on error.
bool DecodeRows(jpeg_decompress_struct* cinfo, ErrorManager* errors, RowTarget target) {
  if (setjmp(errors->jump) != 0) return false;
  Raster& raster = *target.raster;
  const auto row_bytes = static_cast<std::size_t>(raster.Width()) * Raster::kBytesPerPixel;
  for (int y = 0; y < raster.Height(); ++y) {
    std::uint8_t* out = raster.Row(y);
    JSAMPROW row = target.direct ? out : target.scratch;
    jpeg_read_scanlines(cinfo, &row, 1);
    if (target.direct) continue;
    if (cinfo->quantize_colors) {
      // Grey levels come as indices into the quantizer's colour map.
      const JSAMPLE* map = cinfo->colormap[0];
      for (int x = 0; x < raster.Width(); ++x, out += Raster::kBytesPerPixel) {
        JSAMPLE grey = map[row[x]];
        out[0] = grey;
        out[1] = grey;
        out[2] = grey;
        out[3] = 0xFF;
      }
    } else {
      std::memcpy(out, row, row_bytes);
    }
  }
  if (!target.region_path) {
    JSAMPROW row = target.scratch;
    while (cinfo->output_scanline < cinfo->output_height &&
           jpeg_read_scanlines(cinfo, &row, 1) > 0) {
    }
    if (cinfo->buffered_image) jpeg_finish_output(cinfo);
  } else if (cinfo->buffered_image) {
    // An output pass may end early; the input was read whole before it started.
    jpeg_finish_output(cinfo);
  } else if (cinfo->output_scanline < cinfo->output_height) {
    // Every row of the raster is complete, the neighbours that smoothing takes from below it
    // included: nothing further down is shown.
    if (cinfo->restart_interval == 0) {
      PassOverScanData(cinfo);
    } else {
      PassOverRestartScanData(cinfo);
    }
    const JDIMENSION last = cinfo->output_height - 1;
    while (cinfo->output_scanline < last &&
           jpeg_skip_scanlines(cinfo, last - cinfo->output_scanline) > 0) {
    }
    JSAMPROW row = target.scratch;
    while (cinfo->output_scanline < cinfo->output_height &&
           jpeg_read_scanlines(cinfo, &row, 1) > 0) {
    }
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

// Releases the decoder's memory however decoding ends.
class Decompressor {
 public:
  explicit Decompressor(InputFile& file) : source_(std::make_unique<SourceManager>()) {
    cinfo_.err = jpeg_std_error(&errors_.pub);
    errors_.pub.error_exit = ErrorExit;
    errors_.pub.emit_message = IgnoreMessage;
    errors_.pub.output_message = IgnoreOutput;
    if (!CreateDecoder(&cinfo_, &errors_)) {
      // What was made of the decoder before the failure goes; the destructor does not run.
      jpeg_destroy_decompress(&cinfo_);
      ThrowPhaseError(errors_);
    }
    source_->file = &file;
    source_->pub.init_source = InitSource;
    source_->pub.fill_input_buffer = FillInputBuffer;
    source_->pub.skip_input_data = SkipInputData;
    source_->pub.resync_to_restart = jpeg_resync_to_restart;
    source_->pub.term_source = TermSource;
    source_->pub.bytes_in_buffer = 0;
    source_->pub.next_input_byte = nullptr;
    source_->ended = false;
    source_->buffer_offset = 0;
    source_->buffer_size = 0;
    cinfo_.src = &source_->pub;
  }
  ~Decompressor() { jpeg_destroy_decompress(&cinfo_); }
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;

  jpeg_decompress_struct* Info() { return &cinfo_; }
  ErrorManager* Errors() { return &errors_; }

 private:
  std::unique_ptr<SourceManager> source_;
  jpeg_decompress_struct cinfo_{};
  ErrorManager errors_{};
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

int ClampedExtent(int region, JDIMENSION picture) {
  return static_cast<int>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(region, 0)), picture));
}

// Decodes `file` for `region`, on the region path or not. With `context_rows` too, a file of
// several scans is decoded in a frame that ends that many iMCU rows below the region, which
// `limited` tells; in a frame that ends above the rows block smoothing takes from, the load is
// given up (nothing returned) once the file has been read, where smoothing may apply.
std::optional<DecodedPicture> Decode(InputFile& file, const PictureRegion& region, bool region_path,
                                     JDIMENSION context_rows, bool& limited) {
  Decompressor decompressor(file);
  jpeg_decompress_struct* cinfo = decompressor.Info();
  if (!ReadHeader(cinfo, decompressor.Errors())) ThrowPhaseError(*decompressor.Errors());
  // The region path works on 8-bit samples in the 8 x 8 blocks of a DCT-coded file. A lossless
  // file, which libjpeg-turbo decodes from release 3.0 on, is coded sample by sample, and the
  // library neither skips its rows nor crops its columns: it is decoded whole. So is a file of
  // 12 bits a sample, which that release reads too and only its calls that produce rows refuse:
  // its load fails whatever the region, where the region path, producing no row for an empty
  // region, would not.
  region_path = region_path && cinfo->data_precision == BITS_IN_JSAMPLE &&
                cinfo->min_DCT_scaled_size == DCTSIZE;

  DecodedPicture picture;
  picture.width = static_cast<int>(cinfo->output_width);
  picture.height = static_cast<int>(cinfo->output_height);
  int width = ClampedExtent(region.width, cinfo->output_width);
  int height = ClampedExtent(region.height, cinfo->output_height);
  if (width == 0 || height == 0) width = height = 0;
  if (std::uint64_t{static_cast<unsigned>(width)} * static_cast<unsigned>(height) *
          Raster::kBytesPerPixel >
      kMaxRasterBytes) {
    throw JpegError();
  }
  const DeclaredFrame frame = FrameOf(cinfo);
  if (cinfo->buffered_image && CoefficientBytes(cinfo, frame) > kMaxCoefficientMemory) {
    throw JpegError();
  }
  limited = region_path && context_rows > 0 && cinfo->buffered_image &&
            LimitFrame(cinfo, static_cast<JDIMENSION>(height), context_rows);
  switch (StartDecoding(cinfo, decompressor.Errors(), frame, static_cast<JDIMENSION>(width),
                        region_path, limited && context_rows < kSmoothingContextImcuRows)) {
    case Started::kStarted:
      break;
    case Started::kFailed:
      ThrowPhaseError(*decompressor.Errors());
    case Started::kFrameTooShort:
      return std::nullopt;
  }
  picture.raster = std::make_unique<Raster>(width, height);
  std::vector<JSAMPLE> scratch(static_cast<std::size_t>(cinfo->output_width) *
                               static_cast<std::size_t>(cinfo->output_components));
  RowTarget target{picture.raster.get(), scratch.data(),
                   !cinfo->quantize_colors && cinfo->output_width == JDIMENSION(width),
                   region_path};
  if (!DecodeRows(cinfo, decompressor.Errors(), target)) ThrowPhaseError(*decompressor.Errors());
  if (cinfo->out_color_space == JCS_CMYK) CmykToBgrx(*picture.raster, cinfo->saw_Adobe_marker);
  return picture;
}

}  // namespace

// A file of several scans is first decoded in a frame that ends one iMCU row below the region,
// which is all that fancy upsampling takes from: a complete progressive file leaves the decoder
// nothing to smooth. Where smoothing may apply (scans missing or left unfinished), the load is
// made again in a frame deep enough for it.
// A file of several scans decoded in a frame that ends below the region fails where the
// declared frame would, and where else it could: after a scan's blocks the marker reader fails on
// a marker code that is no valid marker, where decoding a scan with restart intervals could have
// passed over it in resynchronising. Succeeding, it has read every marker the declared frame's
// decode reads, and nothing else, and decoded the region's blocks from the same data. So a load
// that fails so is made again in the declared frame, which decides.
DecodedPicture DecodeJpeg(InputFile& file, const PictureRegion& region) {
  if (!JpegRegionPathProven()) return DecodeJpegWhole(file, region);
  bool limited = false;
  try {
    std::optional<DecodedPicture> picture =
        Decode(file, region, true, kUpsamplingContextImcuRows, limited);
    if (picture) return std::move(*picture);
    if (!file.Rewind()) throw JpegError();
    picture = Decode(file, region, true, kSmoothingContextImcuRows, limited);
    return std::move(*picture);
  } catch (const JpegError&) {
    if (!limited || !file.Rewind()) throw;
  }
  return *Decode(file, region, true, 0, limited);
}

DecodedPicture DecodeJpegWhole(InputFile& file, const PictureRegion& region) {
  bool limited = false;
  return *Decode(file, region, false, 0, limited);
}

std::optional<std::uint64_t> JpegMessageTableHash(const char* const* table, int last_code) {
  // FNV-1a over every message, each with its terminating zero.
  std::uint64_t hash = 0xCBF29CE484222325;
  for (int code = 0; code <= last_code; ++code) {
    const char* message = table[code];
    if (message == nullptr) return std::nullopt;
    do {
      hash = (hash ^ static_cast<unsigned char>(*message)) * 0x100000001B3;
    } while (*message++ != 0);
  }
  return hash;
}

bool IsProvenMessageTable(const char* const* table, int last_code) {
  const std::optional<std::uint64_t> hash = JpegMessageTableHash(table, last_code);
  if (!hash) return false;
  for (const ProvenJpegLibrary& library : kProvenJpegLibraries) {
    if (library.last_message_code == last_code && library.messages_hash == *hash) return true;
  }
  return false;
}

bool JpegRegionPathProven() {
  static const bool proven = [] {
    jpeg_error_mgr errors{};
    jpeg_std_error(&errors);
    return IsProvenMessageTable(errors.jpeg_message_table, errors.last_jpeg_message);
  }();
  return proven;
}

namespace {
bool RecognisesJpeg(std::span<const std::uint8_t> head) {
  return head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}
}  // namespace

PictureFormat JpegFormat() { return {"jpeg;jpg;jpe;jfif", RecognisesJpeg, DecodeJpeg}; }

}  // namespace toolkit
