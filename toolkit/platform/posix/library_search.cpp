#include "toolkit/platform/library_search.h"

namespace toolkit {

// The dynamic linker looks in the program's folder or the current directory only where the
// executable's run path names them, and ours names neither.
void LimitLibrarySearchToSystem() {}

}  // namespace toolkit
