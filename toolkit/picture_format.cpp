/*
 * Finds the format of a picture by file extension or by its first bytes, and cuts the base name
 * and extension out of a file name. Both searches run from the front of formats_, where Register
 * inserts, so of several matches the one registered last wins.
 */
#include "toolkit/picture_format.h"

#include "toolkit/text/text.h"

namespace toolkit {

void PictureFormats::Register(const PictureFormat& format) {
  formats_.insert(formats_.begin(), format);
}

const PictureFormat* PictureFormats::FindByExtension(std::string_view extension) const {
  for (const PictureFormat& format : formats_) {
    std::string_view list = format.extensions;
    while (!list.empty()) {
      std::size_t end = list.find(';');
      if (SameIdentifier(list.substr(0, end), extension)) return &format;
      // For "a;b" the first pass compares "a" and leaves "b"; the second finds no semicolon,
      // compares the rest and empties the list.
      list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
    }
  }
  return nullptr;
}

const PictureFormat* PictureFormats::FindByContent(std::span<const std::uint8_t> head) const {
  for (const PictureFormat& format : formats_) {
    if (format.recognises(head)) return &format;
  }
  return nullptr;
}

std::string_view BaseName(std::string_view file_name) {
  std::size_t start = file_name.find_last_of("/\\");
  return start == std::string_view::npos ? file_name : file_name.substr(start + 1);
}

std::string_view FileExtension(std::string_view file_name) {
  // Dropping the folder first keeps its dots out of the search: "a.b/c" has no extension.
  std::string_view name = BaseName(file_name);
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

}  // namespace toolkit
