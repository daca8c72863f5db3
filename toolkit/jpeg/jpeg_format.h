#pragma once

#include <cstdint>
#include <optional>

#include "toolkit/exception.h"
#include "toolkit/picture_format.h"

namespace toolkit {

// Any error that stops the JPEG decoder.
class JpegError : public Exception {
 public:
  JpegError() : Exception("JPEG error") {}
};

// JPEG on libjpeg(-turbo), known by "jpeg;jpg;jpe;jfif". Decodes at full size with the accurate
// integer DCT and fancy upsampling; progressive files in buffered-image mode; grayscale files
// through the decoder's quantizer to at most 236 grey levels; CMYK and YCCK files (Adobe's
// inverted CMYK included) to RGB. Warnings (damaged but decodable data, a file cut short) are
// ignored and the picture is what the decoder made of it.
//
// Only the pixels inside the region are produced, and each of them as a decode of the whole
// picture would make it: the columns the decoder works on reach at least one iMCU past the
// region, so that fancy upsampling finds the same neighbours there. In a file of one scan the rows
// below the region are skipped: their entropy-coded data is still read, and passed over
// undecoded wherever what follows is known to end the scan as decoding it would. A file of several
// scans (progressive) is decoded in a frame that ends below the region, as far as the region's
// pixels take from: one iMCU row for fancy upsampling, three where the decoder may smooth blocks
// of a picture whose scans left coefficients unfinished. Each scan's blocks below it are passed
// over, and only the frame's coefficients are kept. Grayscale rows down to the region's last are
// produced full width, because the quantizer's dithering runs along the whole row. The rest of the
// file is read as a full decode reads it, so a load succeeds or fails whatever the region, as long
// as the region's raster keeps within kMaxRasterBytes. That is the region path; on a libjpeg it is
// not proven on (kProvenJpegLibraries), and for a lossless file or one of more than 8 bits a sample
// (which libjpeg-turbo reads from release 3.0 on), the whole picture is decoded instead, with the
// same outcome and the same pixels, only slower.
//
// Files the decoder could not handle without taking the machine or the window hostage are
// refused with the same error as any other undecodable file, whatever the region, by the frame
// the file declares:
// - working memory of the decoder beyond kMaxDecoderMemory, coefficients of a file of several
//   scans beyond kMaxCoefficientMemory, and a raster beyond kMaxRasterBytes;
// - more than kMaxScans scans, or scans covering more than kMaxScanBlocks 8x8 blocks in all
//   (a scan costs a pass over its blocks even when it carries almost no data), counted while
//   the file is read.
PictureFormat JpegFormat();

// 640 MiB: the coefficients of a progressive 4:2:0 picture of 220 megapixels, or a 4:4:4 one of
// 110 megapixels, which the decoder keeps whole (a baseline picture needs little).
inline constexpr long kMaxDecoderMemory = 640L << 20;
// The coefficients of the whole picture, for a file of several scans, are refused beyond this
// whatever part of them a region needs: the rest of kMaxDecoderMemory is more than the decoder's
// other working memory for any picture it decodes, so the decoder's own bound is never the one
// that refuses such a file.
inline constexpr std::uint64_t kMaxCoefficientMemory = std::uint64_t{608} << 20;
// Only a decode for a region of about 268 megapixels or more can reach it.
inline constexpr std::uint64_t kMaxRasterBytes = std::uint64_t{1} << 30;
// Real progressive files have ten to a few dozen scans.
inline constexpr int kMaxScans = 1000;
// 2^26 blocks: the one scan of a baseline 4:2:0 picture of 2.8 gigapixels, or more than twice
// the usual ten scans of a progressive 4:2:0 picture of 200 megapixels (25 million blocks).
inline constexpr std::uint64_t kMaxScanBlocks = std::uint64_t{1} << 26;
// A block of an arithmetic-coded scan counts this many times: the arithmetic decoder goes on
// decoding every block from the zeros it is given once the data has run out, where the Huffman
// decoder stops, so a scan of few bytes costs several times more per block. The bound is then
// the one scan of an arithmetic 4:2:0 picture of 360 megapixels, or the usual ten scans of a
// progressive one of 55 megapixels.
inline constexpr std::uint64_t kArithmeticBlockWeight = 8;

// The decoder itself; throws JpegError, and std::bad_alloc when memory runs out. It takes the
// region path only where JpegRegionPathProven(), else decodes as DecodeJpegWhole.
DecodedPicture DecodeJpeg(InputFile& file, const PictureRegion& region);

// The same outcome and the same pixels by decoding the whole picture, every row at full width,
// with nothing but the library's own calls; only the region's pixels are kept.
DecodedPicture DecodeJpegWhole(InputFile& file, const PictureRegion& region);

// The region path relies on how libjpeg-turbo's decoder works inside: it rewrites the frame's
// computed fields for a shorter frame, sets the marker left unread after data it passes over,
// and tells from the scans read whether the decoder will smooth blocks. It is taken only on the
// releases it has been proven on, each known by its message table (the library reports no release
// number at run time): how many messages it holds and a hash of them all, which the copyright line
// and the emulated libjpeg version are among.
struct ProvenJpegLibrary {
  const char* release;
  int last_message_code;
  std::uint64_t messages_hash;
};
inline constexpr ProvenJpegLibrary kProvenJpegLibraries[] = {
    {"libjpeg-turbo 2.1.5, libjpeg 6b interface", 128, 0x7AC726A769EE97D0},
    {"libjpeg-turbo 3.1.3, libjpeg 6b interface", 129, 0x393A4F62E32A6ED3},
};

// Whether the libjpeg this process runs on is one of kProvenJpegLibraries; asked once.
bool JpegRegionPathProven();
// Whether `table`, messages 0 to `last_code`, is the message table of a proven release.
bool IsProvenMessageTable(const char* const* table, int last_code);
// The hash kProvenJpegLibraries knows `table` by (FNV-1a over messages 0 to `last_code`, each with
// its terminating zero); none for a table that lacks one of them.
std::optional<std::uint64_t> JpegMessageTableHash(const char* const* table, int last_code);

}  // namespace toolkit
