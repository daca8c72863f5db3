/*
 * Starts the program's form on the headless backend and turns a label's mirrored lines back into
 * one string.
 */
#include "tests/horoscope/headless_window.h"

#include <cstddef>
#include <utility>

namespace horoscope {

HeadlessWindow::HeadlessWindow() {
  auto owned = std::make_unique<toolkit::HeadlessBackend>();
  // Taken before the move hands the backend to the application; valid only while app lives.
  backend = owned.get();
  app = std::make_unique<toolkit::TApplication>(std::move(owned),
                                                toolkit::ProcessEnvironment{"horoscope", {}, {}});
  app->RequireDerivedFormResource = true;
  app->Initialize();
  app->CreateForm(form);
  // Nothing is queued: shows the form and returns.
  app->Run();
}

std::string ShownLabelText(const toolkit::HeadlessBackend::Mirror& label) {
  std::string text;
  for (std::size_t i = 0; i < label.lines.size(); ++i) {
    // No separator leads or trails, and no lines give an empty string.
    if (i > 0) text += '\r';
    text += label.lines[i].text;
  }
  return text;
}

}  // namespace horoscope
