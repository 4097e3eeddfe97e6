/*
 * Builds test input signals (a sine and seeded noise, each as a vector of samples), packs two
 * equally long vectors into a two-channel buffer, and copies one channel of a buffer back out.
 */
#include "TestSignals.h"

#include <cmath>

std::vector<float> makeSine (double hz, int numSamples, double sampleRate, float amplitude)
{
    std::vector<float> x ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        x[(size_t) i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / sampleRate);
    return x;
}

std::vector<float> makeNoise (int numSamples, juce::int64 seed, float amplitude)
{
    // The same seed yields the same sequence, so a test's noise is repeatable.
    juce::Random random (seed);
    std::vector<float> x ((size_t) numSamples);
    for (auto& s : x)
        s = amplitude * (random.nextFloat() * 2.0f - 1.0f);
    return x;
}

juce::AudioBuffer<float> makeStereoBuffer (const std::vector<float>& left, const std::vector<float>& right)
{
    // Only debug builds check this, and each channel copies its own vector's length.
    jassert (left.size() == right.size());
    juce::AudioBuffer<float> buffer (2, (int) left.size());
    buffer.copyFrom (0, 0, left.data(), (int) left.size());
    buffer.copyFrom (1, 0, right.data(), (int) right.size());
    return buffer;
}

std::vector<float> channelOf (const juce::AudioBuffer<float>& buffer, int channel)
{
    const auto* samples = buffer.getReadPointer (channel);
    return { samples, samples + buffer.getNumSamples() };
}
