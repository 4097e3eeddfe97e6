#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

struct StereoSignal
{
    std::vector<float> left, right;
};

/** Runs a per-sample stereo processor (anything with processSample (float&, float&)) over a
    signal pair. */
template <typename Processor>
StereoSignal shiftEachSample (Processor& processor, const std::vector<float>& left, const std::vector<float>& right)
{
    StereoSignal out { left, right };
    for (size_t i = 0; i < out.left.size(); ++i)
        processor.processSample (out.left[i], out.right[i]);
    return out;
}

/** Test input signals. */
std::vector<float> makeSine (double hz, int numSamples, double sampleRate, float amplitude = 0.5f);
std::vector<float> makeNoise (int numSamples, juce::int64 seed, float amplitude = 1.0f);

/** A stereo buffer holding the two signals (which must be equally long). */
juce::AudioBuffer<float> makeStereoBuffer (const std::vector<float>& left, const std::vector<float>& right);

/** The samples of one channel of a buffer. */
std::vector<float> channelOf (const juce::AudioBuffer<float>& buffer, int channel);
