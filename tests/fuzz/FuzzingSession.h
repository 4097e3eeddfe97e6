#pragma once

#include "AssertionAbortLogger.h"
#include "support/ScopedDataRoot.h"

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

// The entry points libFuzzer calls: the set-up once, before the first input, then each input.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace novu::fuzz
{
/** What a fuzz target sets up once, before its first input, and keeps until the fuzzer exits:
    framework assertions that abort, the framework's runtime with this thread as its message thread
    (as a host's), and application-data folders of its own, below NOVU_DATA_ROOT when that is set. */
class FuzzingSession
{
public:
    FuzzingSession() = default;

private:
    AssertionAbortLogger assertions;
    juce::ScopedJuceInitialiser_GUI framework;
    test::ScopedDataRoot dataRoot;

    JUCE_DECLARE_NON_COPYABLE (FuzzingSession)
};
} // namespace novu::fuzz
