/*
 * Makes the Win32 backend, which the caller then owns.
 */
#include "toolkit/win32/win32_backend.h"

namespace toolkit {

std::unique_ptr<Backend> CreateBackend() { return std::make_unique<Win32Backend>(); }

}  // namespace toolkit
