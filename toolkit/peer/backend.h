#pragma once

#include <memory>
#include <string_view>

#include "toolkit/peer/error_box_peer.h"
#include "toolkit/peer/event_sink.h"
#include "toolkit/peer/form_peer.h"

namespace toolkit {

struct TextSize {
  int width = 0;
  int height = 0;
};

// What a backend offers besides the peers of controls: the windowing layer, its event loop and
// the measuring of text. Each program is built with one backend. It makes the forms' peers, and
// each form's peer makes the peers of the controls on its window (see the *_peer.h headers
// beside this one); the core owns every control's state, which the peers mirror on screen.
class Backend {
 public:
  Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;
  virtual ~Backend() = default;

  // Starts the windowing layer. The event loop reports to `sink` from then on; peers are made
  // only after this.
  virtual void Initialize(EventSink& sink) = 0;

  // A hidden top-level window that reports its input to `events`, which outlives it.
  virtual std::unique_ptr<FormPeer> CreateForm(FormEvents& events) = 0;
  // An error box of its own, over no window.
  virtual std::unique_ptr<ErrorBoxPeer> CreateErrorBox() = 0;

  // Size of one line of text in the default font of labels.
  virtual TextSize MeasureLine(std::string_view line) = 0;

  // Runs the event loop until Quit is called.
  virtual void Run() = 0;
  virtual void Quit() = 0;

  // Releases any mouse grab a control holds.
  virtual void ReleaseCapture() = 0;
};

// Made by the backend the program is built with.
std::unique_ptr<Backend> CreateBackend();

}  // namespace toolkit
