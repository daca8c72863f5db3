#include "toolkit/jpeg/jpeg_format.h"

namespace toolkit {

namespace {

const PictureFormatRegistration kJpeg(JpegFormat());

}  // namespace

}  // namespace toolkit
