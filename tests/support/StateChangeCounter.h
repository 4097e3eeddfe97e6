#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace novu::test
{
/** Counts what the host hears of changes to the plug-in's state that no parameter shows (through
    the VST3 component handler's setDirty, which tells a DAW its project has unsaved changes). */
struct StateChangeCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++count;
    }

    std::atomic<int> count { 0 };
};
} // namespace novu::test
