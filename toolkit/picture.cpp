#include "toolkit/picture.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "toolkit/exception.h"
#include "toolkit/platform/freed_memory.h"
#include "toolkit/platform/input_file.h"

namespace toolkit {

void TPicture::LoadFromFile(const std::string& file_name) {
  LoadFromFile(file_name, PictureFormats::Default());
}

void TPicture::LoadFromFile(const std::string& file_name, const PictureFormats& formats) {
  // Decoding works in memory many times the raster's size, freed before the load ends, and the
  // picture replaced goes too: whether the load succeeds or fails, that memory goes back.
  struct ReturnFreedMemoryAtEnd {
    ~ReturnFreedMemoryAtEnd() { ReturnFreedMemory(); }
  } return_freed_memory_at_end;
  std::string_view extension = FileExtension(file_name);
  // The file is opened before anything else, so a missing file is always the error reported.
  std::unique_ptr<InputFile> opened = InputFile::Open(file_name);
  if (!opened) throw FileOpenError("Unable to open file \"" + file_name + "\"");
  InputFile& file = *opened;
  const PictureFormat* format = nullptr;
  if (!extension.empty()) {
    format = formats.FindByExtension(extension);
    if (format == nullptr) throw InvalidGraphic("Unknown picture extension");
  } else {
    std::uint8_t head[PictureFormats::kHeadSize];
    std::ptrdiff_t count = file.Read(head, sizeof head);
    if (count > 0) format = formats.FindByContent({head, static_cast<std::size_t>(count)});
    if (format == nullptr || !file.Rewind()) throw InvalidGraphic("Unknown picture format");
  }
  DecodedPicture picture;
  if (file.Size() == 0) {
    picture.raster = std::make_unique<Raster>();
  } else {
    picture = format->decode(file, visible_region_ ? visible_region_() : PictureRegion{});
  }
  Replace(std::move(picture), std::string(BaseName(file_name)));
}

void TPicture::Assign(std::unique_ptr<Raster> graphic) {
  DecodedPicture picture;
  if (graphic != nullptr) {
    picture.width = graphic->Width();
    picture.height = graphic->Height();
  }
  picture.raster = std::move(graphic);
  Replace(std::move(picture), {});
}

void TPicture::Replace(DecodedPicture picture, std::string file_name) {
  graphic_ = std::move(picture.raster);
  width_ = picture.width;
  height_ = picture.height;
  file_name_ = graphic_ ? std::move(file_name) : std::string();
  if (on_change_) on_change_();
}

}  // namespace toolkit
