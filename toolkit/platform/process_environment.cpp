/*
 * Cuts a path down to its bare name, taking slash and backslash alike as separators.
 */
#include "toolkit/platform/process_environment.h"

#include <cstddef>

namespace toolkit {

std::string FileNameWithoutExtension(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // A leading dot starts no extension: ".profile" stays whole.
  std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

}  // namespace toolkit
