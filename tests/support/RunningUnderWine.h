#pragma once

#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#endif

namespace novu::test
{
/** True in the Windows build of the tests when Wine runs it (Wine's ntdll has a function of its
    own that tells its version); tests skip what Wine's implementation of Windows cannot do. */
inline bool isRunningUnderWine()
{
#if JUCE_WINDOWS
    if (auto* ntdll = GetModuleHandleW (L"ntdll.dll"))
        return GetProcAddress (ntdll, "wine_get_version") != nullptr;
#endif

    return false;
}
} // namespace novu::test
