/*
 * Owns the TApplication behind the global Application pointer, which is cleared only after the
 * application's destructor has run.
 */
#include "toolkit/application.h"

namespace toolkit {

Interfaces::Interfaces(int argc, char** argv)
    : application_(std::make_unique<TApplication>(CreateWidgetSet(),
                                                  ProcessEnvironment::Current(argc, argv))) {
  Application = application_.get();
}

Interfaces::~Interfaces() {
  application_.reset();
  Application = nullptr;
}

}  // namespace toolkit
