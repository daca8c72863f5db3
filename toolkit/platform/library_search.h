#pragma once

namespace toolkit {

// Makes the libraries the process loads by name, itself or through the system's own libraries,
// come from the system directory alone: on Windows never from the program's folder or the
// current directory (where the program reads its pictures), where anyone may have left a file
// named like a system library. On other systems the dynamic linker searches neither unless a
// program asks it to, and this does nothing. A failure is ignored: the program works as well
// with the wider search.
void LimitLibrarySearchToSystem();

}  // namespace toolkit
