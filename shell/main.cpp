// The program's entry: bring up the platform, create the window from its layout description and
// run the event loop until the window is closed.

#include <cstdio>
#include <exception>

#include "horoscope/unit1.h"
#include "toolkit/application.h"
#include "toolkit/platform/library_search.h"

int main(int argc, char** argv) {
  // First, before the backend brings up the system libraries that load others by name.
  toolkit::LimitLibrarySearchToSystem();
  try {
    toolkit::ProgramScope program(argc, argv);
    using toolkit::Application;
    Application->RequireDerivedFormResource = true;
    Application->Initialize();
    Application->CreateForm(horoscope::Form1);
    Application->Run();
  } catch (const std::exception& error) {
    // Only start-up gets here: errors of the running window end in the error box.
    std::fprintf(stderr, "horoscope: %s\n", error.what());
    return 1;
  }
  return 0;
}
