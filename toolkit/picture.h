#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "toolkit/picture_format.h"
#include "toolkit/raster.h"

namespace toolkit {

// Holds at most one picture; a new one replaces it only once completely decoded. The picture has
// its file's full size, and its raster holds the pixels of the part that can be shown: the whole
// picture unless a region was set.
class TPicture {
 public:
  // The current picture's raster, or null when there is none.
  const Raster* Graphic() const { return graphic_.get(); }
  // The current picture's size, 0 x 0 when there is none.
  int Width() const { return width_; }
  int Height() const { return height_; }

  // Reads a picture file, choosing its format by the file name's extension (by content when
  // the name has none), and makes it the current picture once completely decoded. A file of
  // zero bytes gives an empty picture. Failures throw and leave the current picture as it was:
  // FileOpenError, InvalidGraphic ("Unknown picture extension" / "Unknown picture format") or
  // the format's own error. The file is closed in every case.
  void LoadFromFile(const std::string& file_name);
  void LoadFromFile(const std::string& file_name, const PictureFormats& formats);

  // Makes `graphic` the current picture, of the raster's size (null: none), and tells the owner.
  // The picture then comes from no file.
  void Assign(std::unique_ptr<Raster> graphic);

  // The name of the file the current picture was read from, without its folder; empty when
  // there is no picture or it came from no file.
  const std::string& FileName() const { return file_name_; }

  // Called after every change of the current picture.
  void SetOnChange(std::function<void()> on_change) { on_change_ = std::move(on_change); }

  // Asked at every load for the largest part of a picture that can be shown; only that part is
  // decoded into the raster.
  void SetVisibleRegion(std::function<PictureRegion()> visible_region) {
    visible_region_ = std::move(visible_region);
  }

 private:
  void Replace(DecodedPicture picture, std::string file_name);

  std::unique_ptr<Raster> graphic_;
  int width_ = 0;
  int height_ = 0;
  std::string file_name_;
  std::function<void()> on_change_;
  std::function<PictureRegion()> visible_region_;
};

}  // namespace toolkit
