#pragma once

// The few Windows declarations the platform layer uses. The module is compiled as one unit, so
// keep the system headers' macros from reaching the framework's and our own names.
#ifndef NOMINMAX
 #define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <shlobj.h>
#include <wininet.h>
