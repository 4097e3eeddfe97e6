/*
 * Sets up and resets the grain engine's recording circle, heads and random sequence, keeps the
 * grain spacing in step with window and ratio, and jumps the random generator ahead many draws at
 * once.
 */
#include "PitchShiftEngine.h"

PitchShiftEngine::PitchShiftEngine()
{
    // Keeping the drawn seed lets every reset restart the same sequence.
    seed = random.nextInt64(); // juce::Random seeds itself randomly on construction
    random.setSeed (seed);
}

void PitchShiftEngine::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;

    // At least one sample, so even a tiny rate gives a circle; at 48 kHz the length is 240000, and
    // storage is only rebuilt when it changes.
    const auto newLength = juce::jmax (1, (int) (newSampleRate * recordingSeconds));
    if (newLength != length)
    {
        for (auto& channel : buffer)
            channel.assign ((size_t) newLength + 1, 0.0f);
        length = newLength;
    }

    windowSamples = (int) (windowSeconds * newSampleRate);
    updateSpacing();
    reset();
}

void PitchShiftEngine::reset() noexcept
{
    writePosition = 0;
    for (auto& channel : buffer)
        std::fill (channel.begin(), channel.end(), 0.0f);

    for (auto& head : heads)
        head = Head {};

    // A countdown of 1 restarts heads 0 and 2 on the very next sample.
    countdown = 1;
    random.setSeed (seed);
    pendingDraws = 0;
}

void PitchShiftEngine::setRatio (float newRatio) noexcept
{
    if (! std::isfinite (newRatio))
        return;

    // The magnitude clamps to 16 while the sign survives, so -20 becomes -16.
    const auto magnitude = juce::jmin (maximumRatioMagnitude, std::abs (newRatio));
    const auto limited = newRatio < 0.0f ? -magnitude : magnitude;

    if (limited != ratio)
    {
        ratio = limited;
        updateSpacing();
    }
}

void PitchShiftEngine::setWidth (float newWidth) noexcept
{
    width = newWidth;
    ownSideGain = 0.5f + 0.5f * width;
    otherSideGain = 0.5f - 0.5f * width;
    fullWidth = ownSideGain == 1.0f && otherSideGain == 0.0f;
}

void PitchShiftEngine::setRandomSeed (juce::int64 newSeed) noexcept
{
    seed = newSeed;
    random.setSeed (seed);
    pendingDraws = 0;
}

void PitchShiftEngine::updateSpacing() noexcept
{
    // Faster heads need shorter grains to cover a window's worth of recording; slower ones and
    // reverse use a quarter window.
    const auto magnitude = std::abs (ratio);
    // With a 1.5 s window at 48 kHz (72000 samples), ratio 2 gives a spacing of 36000, while ratio
    // 1 or -1 gives 18000.
    spacing = magnitude > 1.0f ? (int) std::ceil ((float) windowSamples / magnitude)
                               : windowSamples / 4;
    halfSpacing = spacing / 2;
}

juce::int64 PitchShiftEngine::advanceRandomSeed (juce::int64 seed, juce::int64 steps) noexcept
{
    // juce::Random's step: seed := (seed * 0x5deece66d + 11) mod 2^48. Arithmetic modulo 2^64
    // keeps the low 48 bits right.
    juce::uint64 stepMultiplier = 0x5deece66dULL, stepIncrement = 11;
    juce::uint64 multiplier = 1, increment = 0;

    for (auto remaining = (juce::uint64) juce::jmax ((juce::int64) 0, steps); remaining > 0; remaining >>= 1)
    {
        // Each set bit of the step count applies the current power of the step; that power is then
        // squared, its increment becoming c*(a+1).
        if ((remaining & 1) != 0)
        {
            multiplier *= stepMultiplier;
            increment = increment * stepMultiplier + stepIncrement;
        }

        stepIncrement *= stepMultiplier + 1;
        stepMultiplier *= stepMultiplier;
    }

    return (juce::int64) ((multiplier * (juce::uint64) seed + increment) & 0xffffffffffffULL);
}
