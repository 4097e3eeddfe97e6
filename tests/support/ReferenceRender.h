#pragma once

#include "HostedRender.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <optional>

namespace novu::test::referenceRender
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double lengthSeconds = 5.0;

/** The file that the Linux hosted tests write into their test-artefacts folder and the Windows
    build compares its own render with. */
constexpr const char* fileName = "novu-reference-render.wav";

/** Every branch and the dry signal at work: two pitch shifts, the frequency shift, modulation. */
std::vector<Setting> getSettings();

/** Five seconds of a 440 Hz and a 1 kHz tone on both channels, with a noise burst at the start. */
juce::AudioBuffer<float> makeInput();

/** Loads the built plug-in with the settings and renders the input in blocks. Empty (with a test
    failure) when the plug-in cannot load. */
juce::AudioBuffer<float> render();

/** 32-bit float WAV, so that every sample travels exactly. */
bool write (const juce::AudioBuffer<float>&, const juce::File&);
std::optional<juce::AudioBuffer<float>> read (const juce::File&);
} // namespace novu::test::referenceRender
