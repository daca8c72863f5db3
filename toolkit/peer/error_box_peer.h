#pragma once

#include <string_view>

namespace toolkit {

enum class ErrorBoxAnswer { kOk, kCancel };

// The modal error box: the error icon, OK (the default) and Cancel. Escape and closing the box
// answer Cancel. Screen readers know it by its title. Made by the peer of the form it shows over,
// or by the backend as a box of its own.
class ErrorBoxPeer {
 public:
  ErrorBoxPeer() = default;
  ErrorBoxPeer(const ErrorBoxPeer&) = delete;
  ErrorBoxPeer& operator=(const ErrorBoxPeer&) = delete;
  virtual ~ErrorBoxPeer() = default;

  // Shows the box until the user answers. `text` is shown literally.
  virtual ErrorBoxAnswer Ask(std::string_view title, std::string_view text) = 0;
};

}  // namespace toolkit
