#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace novu::test
{
/** Measurements of a block of audio that robustness tests assert on. */
class SignalChecks
{
public:
    /** Samples that are NaN or infinite, over all channels. */
    static int countNonFinite (const juce::AudioBuffer<float>&);

    /** Samples in the denormal (subnormal) range, over all channels. */
    static int countDenormals (const juce::AudioBuffer<float>&);

    /** Largest absolute sample over all channels; infinity when any sample is not finite. */
    static float peak (const juce::AudioBuffer<float>&);

    /** Mean square over all channels and samples (0 for an empty block). */
    static double meanSquare (const juce::AudioBuffer<float>&);
};
} // namespace novu::test
