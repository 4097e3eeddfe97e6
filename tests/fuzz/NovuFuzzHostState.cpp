// Fuzzes the host state: every input is a state blob a host hands to the processor, one processor
// made before the first input, as one plug-in instance lives through many restores in a session.

#include "FuzzingSession.h"
#include "NovuAudioProcessor.h"
#include "support/StoredDataPaths.h"

namespace
{
struct HostStateTarget
{
    novu::fuzz::FuzzingSession session;
    std::unique_ptr<juce::AudioProcessor> processor { createPluginFilter() };
};

HostStateTarget* target = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Made here, so it is destroyed at exit before the framework's leak counters that it started.
    static HostStateTarget instance;
    target = &instance;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    novu::test::StoredDataPaths::restoreHostState (*target->processor, data, size);
    return 0;
}
