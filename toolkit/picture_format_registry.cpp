#include "toolkit/jpeg/jpeg_format.h"
#include "toolkit/picture_format.h"

namespace toolkit {

const PictureFormats& PictureFormats::Default() {
  // Every format the toolkit reads; a new one is one more row.
  static const PictureFormats formats = [] {
    PictureFormats table;
    for (const PictureFormat& format : {JpegFormat()}) table.Register(format);
    return table;
  }();
  return formats;
}

}  // namespace toolkit
