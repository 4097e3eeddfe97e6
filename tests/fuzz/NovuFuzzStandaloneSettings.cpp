// Fuzzes the Standalone application's settings: every input is the content of its settings file,
// read as its window and plug-in holder read it, given what they write as the application quits,
// then saved and read again. A damaged file must be set aside with its bytes, and whatever was
// read must come back alike from the saved file (or from the file as it was, should the save have
// refused to write it); either failing aborts, which keeps the input.

#include "FuzzingSession.h"
#include "support/StoredDataPaths.h"

#include <cstdlib>

namespace
{
/** The fuzzing session, with the framework's timer thread made inside it: the settings start a
    timer for their save delay, and the thread, which the framework deletes as it shuts down,
    must be made while the session is, so that its leak counter outlives the session. */
struct SessionWithTimers
{
    SessionWithTimers()
    {
        struct IdleTimer final : juce::Timer
        {
            void timerCallback() override {}
        } timer;

        timer.startTimer (60000);
    }

    novu::fuzz::FuzzingSession session;
};
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Made here, so it is destroyed at exit before the framework's leak counters that it started.
    static SessionWithTimers session;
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
