/*
 * Encodes pictures to JPEG in memory with libjpeg, then edits the bytes of such files to make
 * damaged or mislabelled ones. Rows of RGB come from a callback and are converted to the samples
 * the chosen colour form needs. The editing functions find their place by searching for an FF byte
 * followed by a marker code, and return a changed file without encoding again. An edit that needs
 * a marker the file lacks throws, except that a missing JFIF segment is simply passed over.
 */
#include "testkit/jpeg_writer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ios>
#include <stdexcept>
#include <string>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace testing_support {

// The channels reach 255 at x = 400, y = 300 and x + y = 700. Beyond that the cast wraps: x = 402
// gives 256, stored as 0.
void PatternPixel(int x, int y, std::uint8_t rgb[3]) {
  rgb[0] = static_cast<std::uint8_t>((x * 255) / 400);
  rgb[1] = static_cast<std::uint8_t>((y * 255) / 300);
  rgb[2] = static_cast<std::uint8_t>(((x + y) * 255) / 700);
}

namespace {

// A fixed pseudo-random byte for each pixel and channel.
std::uint8_t Noise(int x, int y, int channel) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^
                    static_cast<std::uint32_t>(y) * 0x85EBCA77u ^
                    static_cast<std::uint32_t>(channel) * 0xC2B2AE3Du;
  // The shifts bring high bits down into the byte that is returned. Without them it would depend
  // on the low bytes of x and y alone, and the noise would repeat after 256 pixels.
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return static_cast<std::uint8_t>(h);
}

}  // namespace

// libjpeg's standard error handler ends the process, so no call here is checked for failure. The
// order of the settings matters, since later calls build on or replace what earlier ones chose.
std::vector<std::uint8_t> EncodeJpeg(const JpegOptions& options, const RgbRows& rgb_rows) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  // No notes on what is written (such as 16-bit tables asked for) on the output; warnings stay.
  errors.trace_level = -1;
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the buffer and may replace it as the file grows; the pointer and size are
  // final after jpeg_finish_compress.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(options.width);
  cinfo.image_height = static_cast<JDIMENSION>(options.height);
  // Grayscale wins over the colour choice here, so a grayscale picture has one component even when
  // a CMYK form is named.
  const bool cmyk = !options.grayscale && options.colour != JpegColour::kYCbCr &&
                    options.colour != JpegColour::kRgb;
  const bool inverted =
      options.colour == JpegColour::kInvertedCmyk || options.colour == JpegColour::kYcck;
  cinfo.input_components = options.grayscale ? 1 : cmyk ? 4 : 3;
  cinfo.in_color_space = options.grayscale ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
  // The defaults depend on in_color_space and overwrite other parameters, so the input format is
  // set before this call and the rest after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, options.quality, options.baseline ? TRUE : FALSE);
  // By default libjpeg stores CMYK input untransformed and RGB input as YCbCr; the other two forms
  // have to be asked for.
  if (options.colour == JpegColour::kYcck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
  if (options.colour == JpegColour::kRgb && !options.grayscale) {
    jpeg_set_colorspace(&cinfo, JCS_RGB);
  }
  // Choosing CMYK as the stored colour space turns the Adobe marker on, so it is cleared after the
  // colour space is settled.
  if (options.colour == JpegColour::kCmyk) cinfo.write_Adobe_marker = FALSE;
  cinfo.arith_code = options.arithmetic ? TRUE : FALSE;
  cinfo.restart_interval = static_cast<unsigned>(options.restart_interval);
  if (!options.grayscale && !cmyk) {
    // The other components keep a factor of 1, so raising the first one's subsamples them. Each
    // direction falls back separately: chroma_h_step 4 with chroma_v_step 0 and chroma_step 1
    // gives 4 by 1.
    cinfo.comp_info[0].h_samp_factor =
        options.chroma_h_step != 0 ? options.chroma_h_step : options.chroma_step;
    cinfo.comp_info[0].v_samp_factor =
        options.chroma_v_step != 0 ? options.chroma_v_step : options.chroma_step;
  }
  // The scan script depends on the number of components and the stored colour space, so it is made
  // once both are fixed.
  if (options.progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<std::uint8_t> rgb_row(static_cast<std::size_t>(options.width) * 3);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(options.width) *
                                static_cast<std::size_t>(cinfo.input_components));
  while (cinfo.next_scanline < cinfo.image_height) {
    rgb_rows(static_cast<int>(cinfo.next_scanline), rgb_row.data());
    for (int x = 0; x < options.width; ++x) {
      const std::uint8_t* rgb = &rgb_row[static_cast<std::size_t>(x) * 3];
      if (options.grayscale) {
        row[static_cast<std::size_t>(x)] = rgb[0];
      } else if (cmyk) {
        // No black: cyan, magenta and yellow carry the colour.
        std::uint8_t* out = &row[static_cast<std::size_t>(x) * 4];
        for (int c = 0; c < 3; ++c) {
          // Pure red becomes 0, 255, 255, 0 as plain CMYK and 255, 0, 0, 255 inverted, where 255
          // means no ink.
          out[c] = static_cast<std::uint8_t>(inverted ? rgb[c] : 255 - rgb[c]);
        }
        out[3] = inverted ? 255 : 0;
      } else {
        for (int c = 0; c < 3; ++c)
          row[static_cast<std::size_t>(x) * 3 + static_cast<std::size_t>(c)] = rgb[c];
      }
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The bytes are copied after finishing, which writes out the rest of the data, and before the
  // buffer is freed. Destroying the compressor does not free that buffer.
  std::vector<std::uint8_t> bytes(buffer, buffer + size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return bytes;
}

std::vector<std::uint8_t> EncodeJpeg(const JpegOptions& options) {
  return EncodeJpeg(options,
                    [width = options.width, noise = options.noise](int y, std::uint8_t* rgb) {
                      for (int x = 0; x < width; ++x) {
                        std::uint8_t* pixel = rgb + static_cast<std::size_t>(x) * 3;
                        // The pattern is written first because the noise is XORed into it.
                        PatternPixel(x, y, pixel);
                        if (!noise) continue;
                        for (int c = 0; c < 3; ++c)
                          pixel[c] = static_cast<std::uint8_t>(pixel[c] ^ Noise(x, y, c));
                      }
                    });
}

namespace {

// Offset of the first marker `code` (FF code) at or after `from`; npos when absent.
std::size_t NextMarker(const std::vector<std::uint8_t>& jpeg, std::uint8_t code, std::size_t from) {
  // Inside entropy-coded data an FF byte is followed by a stuffed 00 or belongs to a marker, so
  // picture data does not match a marker code by chance.
  for (std::size_t i = from; i + 1 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
  }
  return std::string::npos;
}

// Offset of the first or the last marker `code`.
std::size_t FindMarker(const std::vector<std::uint8_t>& jpeg, std::uint8_t code, bool last) {
  std::size_t found = NextMarker(jpeg, code, 0);
  if (found == std::string::npos) throw std::runtime_error("marker not found");
  while (last) {
    // The search resumes behind the two bytes of the marker just found, or it would find the same
    // one forever.
    const std::size_t next = NextMarker(jpeg, code, found + 2);
    if (next == std::string::npos) break;
    found = next;
  }
  return found;
}

std::size_t FrameHeader(const std::vector<std::uint8_t>& jpeg) {
  // The codes are tried in this order, not by place in the file. C4 is left out because it marks
  // Huffman tables, not a frame.
  for (int code : {0xC0, 0xC1, 0xC2, 0xC9, 0xCA}) {
    try {
      return FindMarker(jpeg, static_cast<std::uint8_t>(code), false);
    } catch (const std::runtime_error&) {
    }
  }
  throw std::runtime_error("no frame header");
}

}  // namespace

std::vector<std::uint8_t> WithDimensions(std::vector<std::uint8_t> jpeg, int width, int height) {
  // FF Cn, length (2), precision (1), height (2), width (2).
  std::size_t sof = FrameHeader(jpeg);
  // The numbers are stored high byte first: a width of 640 becomes 02 80. Bits above the lowest 16
  // are dropped.
  jpeg[sof + 5] = static_cast<std::uint8_t>(height >> 8);
  jpeg[sof + 6] = static_cast<std::uint8_t>(height);
  jpeg[sof + 7] = static_cast<std::uint8_t>(width >> 8);
  jpeg[sof + 8] = static_cast<std::uint8_t>(width);
  return jpeg;
}

std::vector<std::uint8_t> WithPrecision(std::vector<std::uint8_t> jpeg, int bits) {
  jpeg[FrameHeader(jpeg) + 4] = static_cast<std::uint8_t>(bits);
  return jpeg;
}

std::vector<std::uint8_t> WithLosslessHeaders(std::vector<std::uint8_t> jpeg) {
  // The JFIF segment (FF E0, length (2), ...) right after the start of image goes.
  if (jpeg.size() > 6 && jpeg[2] == 0xFF && jpeg[3] == 0xE0) {
    // The length counts its own two bytes but not the marker, hence the 2 added below: a length of
    // 16 removes 18 bytes. This comes before the searches, as it moves the later offsets.
    const std::size_t length = std::size_t{jpeg[4]} << 8 | jpeg[5];
    jpeg.erase(jpeg.begin() + 2, jpeg.begin() + 2 + static_cast<std::ptrdiff_t>(2 + length));
  }
  // FF C0 becomes FF C3. The scan header: FF DA, length (2), components (1), two bytes each,
  // then Ss (the predictor), Se (0) and Ah/Al.
  jpeg[FindMarker(jpeg, 0xC0, false) + 1] = 0xC3;
  const std::size_t sos = FindMarker(jpeg, 0xDA, false);
  // Five bytes come before the component list, so with three components the selection starts at
  // sos + 11.
  const std::size_t selection = sos + 5 + std::size_t{2} * jpeg[sos + 4];
  jpeg[selection] = 1;
  jpeg[selection + 1] = 0;
  jpeg[selection + 2] = 0;
  return jpeg;
}

std::vector<std::uint8_t> WithFirstScans(const std::vector<std::uint8_t>& jpeg, int scans) {
  // The cut falls before the next scan's header; tables written for that scan stay, unused.
  std::size_t cut = NextMarker(jpeg, 0xDA, 0);
  // The search starts at the first scan's header and steps on `scans` times. In a file of 10
  // scans, 3 cuts at the fourth header, while 10 finds no further header and throws; 0 keeps just
  // what precedes the first scan.
  for (int i = 0; i < scans && cut != std::string::npos; ++i) cut = NextMarker(jpeg, 0xDA, cut + 2);
  if (cut == std::string::npos) throw std::runtime_error("fewer scans than asked for");
  std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(cut));
  out.push_back(0xFF);
  out.push_back(0xD9);
  return out;
}

std::vector<std::uint8_t> WithScanCut(const std::vector<std::uint8_t>& jpeg, int scan,
                                      double fraction) {
  std::size_t start = NextMarker(jpeg, 0xDA, 0);
  for (int i = 0; i < scan && start != std::string::npos; ++i)
    start = NextMarker(jpeg, 0xDA, start + 2);
  if (start == std::string::npos) throw std::runtime_error("fewer scans than asked for");
  std::size_t end = NextMarker(jpeg, 0xDA, start + 2);
  // The last scan has no header after it, so it ends before the two bytes of the end-of-image
  // marker, which the file must end with.
  if (end == std::string::npos) end = jpeg.size() - 2;
  // For a scan from 1000 to 3000, a fraction of 0.25 cuts at 1500. A fraction of 0 drops the
  // scan's header too.
  const auto cut = start + static_cast<std::size_t>(static_cast<double>(end - start) * fraction);
  std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(cut));
  out.push_back(0xFF);
  out.push_back(0xD9);
  return out;
}

std::size_t RestartMarkerNear(const std::vector<std::uint8_t>& jpeg, double fraction) {
  for (auto at = static_cast<std::size_t>(static_cast<double>(jpeg.size()) * fraction);
       at + 1 < jpeg.size(); ++at) {
    // The mask ignores the low three bits, so the eight restart markers D0 to D7 match.
    if (jpeg[at] == 0xFF && (jpeg[at + 1] & 0xF8) == 0xD0) return at;
  }
  throw std::runtime_error("no restart marker after " + std::to_string(fraction) + " of the file");
}

std::vector<std::uint8_t> WithRestartOutOfTurn(std::vector<std::uint8_t> jpeg, double fraction) {
  const std::size_t at = RestartMarkerNear(jpeg, fraction);
  // Moving on by 3 modulo 8 gives a different number that is still a restart marker: D6 becomes
  // D1.
  jpeg[at + 1] = static_cast<std::uint8_t>(0xD0 | ((jpeg[at + 1] + 3) & 7));
  return jpeg;
}

std::vector<std::uint8_t> WithLastScanRepeated(const std::vector<std::uint8_t>& jpeg, int times) {
  std::size_t scan = FindMarker(jpeg, 0xDA, true);
  std::size_t end = FindMarker(jpeg, 0xD9, true);
  // The copies go between the original last scan and the end-of-image marker; with `times` 0 the
  // file comes back unchanged.
  std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  for (int i = 0; i < times; ++i) {
    out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(scan),
               jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  }
  out.insert(out.end(), jpeg.begin() + static_cast<std::ptrdiff_t>(end), jpeg.end());
  return out;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Flushing brings out errors of buffered writes while they can still be reported; a failed open
  // is caught by the same test.
  out.flush();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::uint8_t> TinyPng() {
  return {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
          0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
          0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08,
          0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D,
          0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
}

}  // namespace testing_support
