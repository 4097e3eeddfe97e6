#pragma once

#include "FuzzingSession.h"
#include "NovuAudioProcessor.h"

namespace novu::fuzz
{
/** A fuzzing session with one product processor that lives through every input, as one plug-in
    instance lives through many restores and preset loads in a host's session. */
struct ProcessorFuzzingSession
{
    /** Starts the framework's leak counter of undoable actions before the processor: writing the
        state (getStateInformation) records the parameters' changes in its undo manager, which
        still holds them at exit, and a counter started by the first of them would be destroyed
        first and report them as leaked. */
    struct UndoableActionsCounted
    {
        UndoableActionsCounted()
        {
            juce::UndoManager undoManager;
            juce::ValueTree ("counted").setProperty ("action", 1, &undoManager);
        }
    };

    /** Made by the first call, from LLVMFuzzerInitialize, so that it is destroyed at exit before
        the framework's leak counters that it started. */
    static ProcessorFuzzingSession& get()
    {
        static ProcessorFuzzingSession instance;
        return instance;
    }

    UndoableActionsCounted undoableActionsCounted;
    FuzzingSession session;
    std::unique_ptr<NovuAudioProcessor> processor { dynamic_cast<NovuAudioProcessor*> (createPluginFilter()) };
};
} // namespace novu::fuzz
