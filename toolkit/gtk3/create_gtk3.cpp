/*
 * Makes the GTK 3 backend the one that CreateBackend returns.
 */
#include "toolkit/gtk3/gtk3_backend.h"

namespace toolkit {

std::unique_ptr<Backend> CreateBackend() { return std::make_unique<Gtk3Backend>(); }

}  // namespace toolkit
