/*
 * Measures buffers by visiting every sample of every channel through one helper. Each measure
 * folds the samples into a count, a peak or a sum of squares.
 */
#include "SignalChecks.h"

#include <cmath>

namespace novu::test
{
namespace
{
// Visits channel by channel, each channel's samples in order.
template <typename Visit>
void forEachSample (const juce::AudioBuffer<float>& buffer, Visit&& visit)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* samples = buffer.getReadPointer (channel);

        for (int i = 0; i < buffer.getNumSamples(); ++i)
            visit (samples[i]);
    }
}
} // namespace

int SignalChecks::countNonFinite (const juce::AudioBuffer<float>& buffer)
{
    int count = 0;
    forEachSample (buffer, [&] (float x) { count += std::isfinite (x) ? 0 : 1; });
    return count;
}

int SignalChecks::countDenormals (const juce::AudioBuffer<float>& buffer)
{
    int count = 0;
    forEachSample (buffer, [&] (float x) { count += std::fpclassify (x) == FP_SUBNORMAL ? 1 : 0; });
    return count;
}

float SignalChecks::peak (const juce::AudioBuffer<float>& buffer)
{
    float result = 0.0f;
    // Once a non-finite sample sets the result to infinity, later samples cannot lower it, since
    // the maximum with infinity stays infinity.
    forEachSample (buffer, [&] (float x) { result = std::isfinite (x) ? std::max (result, std::abs (x)) : INFINITY; });
    return result;
}

double SignalChecks::meanSquare (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;
    // Squares and sums in double, so long buffers of small samples lose less precision than in
    // float.
    forEachSample (buffer, [&] (float x) { sum += (double) x * x; });
    // For 2 channels of 512 samples, the divisor is 1024; with no channels or no samples it is 0,
    // and the result is 0 rather than a division by zero.
    const auto count = (double) buffer.getNumChannels() * buffer.getNumSamples();
    return count > 0.0 ? sum / count : 0.0;
}
} // namespace novu::test
