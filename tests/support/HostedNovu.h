#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace novu::test
{
/** Loads the built Novu.vst3 bundle through the framework's VST3 hosting, as a DAW does.
    Returns null (and records a test failure) when the bundle cannot be loaded. */
std::unique_ptr<juce::AudioPluginInstance> loadHostedNovu (double sampleRate = 48000.0, int blockSize = 512);

/** The bundle folder (Novu.vst3) of the built plug-in. */
juce::File getBuiltVst3Bundle();

/** The plug-in binary inside that bundle (the Windows build's test paths define their own). */
juce::File getBuiltVst3Binary();

/** The hosted parameter whose ID (VST3 parameter name fallback) or name matches. */
juce::AudioProcessorParameter* findParameterByName (juce::AudioProcessor&, const juce::String& name);
} // namespace novu::test
