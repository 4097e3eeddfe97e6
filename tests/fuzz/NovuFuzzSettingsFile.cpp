// Fuzzes the settings reader: every input is the content of the settings file, read by a settings
// store made and destroyed for it, as when a host loads the first instance of the plug-in, with a
// setting changed meanwhile, then read again. Whatever was read must come back from the saved file
// (or from the file as it was, should the save have left it); otherwise the target aborts, which
// keeps the input.

#include "FuzzingSession.h"
#include "support/StoredDataPaths.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Made here, so it is destroyed at exit before the framework's leak counters that it started.
    static novu::fuzz::FuzzingSession session;
    juce::ignoreUnused (session);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (! novu::test::StoredDataPaths::readSettingsFile (data, size).savedAlike)
        std::abort();

    return 0;
}
