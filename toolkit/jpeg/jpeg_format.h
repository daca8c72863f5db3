#pragma once

#include <cstdint>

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
// Files the decoder could not handle without taking the machine or the window hostage are
// refused with the same error as any other undecodable file:
// - more than kMaxPixels pixels, checked as soon as the header is read;
// - working memory of the decoder beyond kMaxDecoderMemory;
// - more than kMaxScans scans, or scans covering more than kMaxScanBlocks 8x8 blocks in all
//   (a scan costs a pass over its blocks even when it carries almost no data), counted while
//   the file is read.
PictureFormat JpegFormat();

// 2^26 pixels: an 8192 x 8192 square, above what cameras other than medium-format ones make;
// its raster takes 256 MiB. A file of a few hundred bytes may declare that many pixels and leave
// the decoder to make up all of them: that takes about a second and half a gigabyte, and the
// bound is there to keep it so.
inline constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;
inline constexpr long kMaxDecoderMemory = 1L << 30;
// Real progressive files have ten to a few dozen scans.
inline constexpr int kMaxScans = 1000;
// 2^27 blocks: forty full scans of the largest 4:4:4 colour picture, about a second of work when
// the scans carry no data.
inline constexpr std::uint64_t kMaxScanBlocks = std::uint64_t{1} << 27;

// The decoder itself; throws JpegError.
std::unique_ptr<Raster> DecodeJpeg(InputFile& file);

}  // namespace toolkit
