/*
 * Creates the application object, points the global Application at it, and undoes both at the end
 * of the scope.
 */
#include "toolkit/application.h"

namespace toolkit {

ProgramScope::ProgramScope(int argc, char** argv)
    : application_(std::make_unique<TApplication>(CreateBackend(),
                                                  ProcessEnvironment::Current(argc, argv))) {
  Application = application_.get();
}

ProgramScope::~ProgramScope() {
  // The object goes first, so Application still points to it while its destructor runs.
  application_.reset();
  Application = nullptr;
}

}  // namespace toolkit
