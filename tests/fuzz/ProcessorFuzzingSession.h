#pragma once

#include "FuzzingSession.h"
#include "NovuAudioProcessor.h"

namespace novu::fuzz
{
/** A fuzzing session with one product processor that lives through every input, as one plug-in
    instance lives through many restores and preset loads in a host's session. */
struct ProcessorFuzzingSession
{
    /** Made by the first call, from LLVMFuzzerInitialize, so that it is destroyed at exit before
        the framework's leak counters that it started. */
    static ProcessorFuzzingSession& get()
    {
        static ProcessorFuzzingSession instance;
        return instance;
    }

    FuzzingSession session;
    std::unique_ptr<NovuAudioProcessor> processor { dynamic_cast<NovuAudioProcessor*> (createPluginFilter()) };
};
} // namespace novu::fuzz
