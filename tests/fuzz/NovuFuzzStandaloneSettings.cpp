// Fuzzes the Standalone application's settings: every input is the content of its settings file,
// read as its window and plug-in holder read it, then saved and read again. A damaged file must be
// set aside with its bytes, and whatever was read must come back alike from the saved file; either
// failing aborts, which keeps the input.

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
    const auto reading = novu::test::StoredDataPaths::readStandaloneSettingsFile (data, size);

    if (! reading.savedAlike || (reading.setAside && (! reading.keptItsBytes || reading.values.size() > 0)))
        std::abort();

    return 0;
}
