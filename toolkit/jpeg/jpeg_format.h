#pragma once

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
// through the decoder's quantizer to at most 236 grey levels. Warnings (damaged but decodable
// data, a file cut short) are ignored and the picture is what the decoder made of it.
PictureFormat JpegFormat();

// The decoder itself; throws JpegError.
std::unique_ptr<Raster> DecodeJpeg(InputFile& file);

}  // namespace toolkit
