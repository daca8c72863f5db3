#pragma once

#include <functional>
#include <memory>
#include <string>

#include "toolkit/picture_format.h"
#include "toolkit/raster.h"

namespace toolkit {

// Holds at most one picture; a new one replaces it only once completely decoded.
class TPicture {
 public:
  // The current picture, or null when there is none.
  const Raster* Graphic() const { return graphic_.get(); }

  // Reads a picture file, choosing its format by the file name's extension (by content when
  // the name has none), and makes it the current picture once completely decoded. A file of
  // zero bytes gives an empty picture. Failures throw and leave the current picture as it was:
  // FileOpenError, InvalidGraphic ("Unknown picture extension" / "Unknown picture format") or
  // the format's own error. The file is closed in every case.
  void LoadFromFile(const std::string& file_name);
  void LoadFromFile(const std::string& file_name, const PictureFormats& formats);

  // Makes `graphic` the current picture (null: none) and tells the owner.
  void Assign(std::unique_ptr<Raster> graphic);

  // Called after every change of the current picture.
  void SetOnChange(std::function<void()> on_change) { on_change_ = std::move(on_change); }

 private:
  std::unique_ptr<Raster> graphic_;
  std::function<void()> on_change_;
};

}  // namespace toolkit
