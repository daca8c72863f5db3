#pragma once

// The one way the Windows files of the toolkit include the system headers, so that every one of
// them sees the same declarations whichever target compiles it: wide (W) functions by default,
// no min/max macros to break the standard library, none of the rarely used parts.

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

#include <windows.h>
