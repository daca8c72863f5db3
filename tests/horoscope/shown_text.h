#pragma once

#include <string>

#include "toolkit/headless/headless_backend.h"

namespace horoscope {

// The lines a label shows, joined by CR as the catalogue writes them.
inline std::string ShownLabelText(const toolkit::HeadlessBackend::Mirror& label) {
  std::string text;
  for (std::size_t i = 0; i < label.lines.size(); ++i) {
    if (i > 0) text += '\r';
    text += label.lines[i].text;
  }
  return text;
}

}  // namespace horoscope
