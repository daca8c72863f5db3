#pragma once

#include <memory>
#include <string>

#include "horoscope/unit1.h"
#include "toolkit/headless/headless_backend.h"

namespace horoscope {

// The program's window on the headless backend, started as the program starts it: the layout
// description required, the form created and shown.
struct HeadlessWindow {
  HeadlessWindow();

  toolkit::HeadlessBackend* backend = nullptr;
  std::unique_ptr<toolkit::TApplication> app;
  TForm1* form = nullptr;
};

// The lines a label shows, joined by CR as the catalogue writes them.
std::string ShownLabelText(const toolkit::HeadlessBackend::Mirror& label);

}  // namespace horoscope
