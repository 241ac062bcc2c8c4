#pragma once
// The Windows API as the platform layer uses it: the lean set of headers, without the min and max
// macros that would break std::min and std::max. Include only inside #ifdef _WIN32.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
