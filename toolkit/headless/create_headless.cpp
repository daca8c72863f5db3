/*
 * Makes the headless backend the one that CreateBackend hands out.
 */
#include "toolkit/headless/headless_backend.h"

namespace toolkit {

std::unique_ptr<Backend> CreateBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace toolkit
