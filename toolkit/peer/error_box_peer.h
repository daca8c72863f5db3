#pragma once

#include <memory>
#include <string_view>

namespace toolkit {

class Backend;
class FormPeer;

enum class ErrorBoxAnswer { kOk, kCancel };

// The modal error box: the error icon, OK (the default) and Cancel. Escape and closing the box
// answer Cancel. Screen readers know it by its title.
class ErrorBoxPeer {
 public:
  ErrorBoxPeer() = default;
  ErrorBoxPeer(const ErrorBoxPeer&) = delete;
  ErrorBoxPeer& operator=(const ErrorBoxPeer&) = delete;
  virtual ~ErrorBoxPeer() = default;

  // Shows the box until the user answers. `text` is shown literally.
  virtual ErrorBoxAnswer Ask(std::string_view title, std::string_view text) = 0;
};

// A box over the window of `owner`, else (null) a box of its own.
std::unique_ptr<ErrorBoxPeer> CreateErrorBoxPeer(Backend& backend, FormPeer* owner);

}  // namespace toolkit
