#pragma once

#include <string>
#include <vector>

namespace toolkit {

// The call stack at the moment of construction, rendered on demand for the debug log.
class StackTrace {
 public:
  static StackTrace Capture();

  // One readable line per frame: "#N module(function+offset) [address]".
  std::vector<std::string> Format() const;

 private:
  std::vector<void*> frames_;
};

}  // namespace toolkit
