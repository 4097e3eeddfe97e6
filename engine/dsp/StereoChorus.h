#pragma once

#include "StereoIIRFilter.h"
#include "TableOscillator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** A stereo chorus of four swept taps per side.

    Every input sample goes into a delay channel per side; tap k of each side reads that side's
    channel at a delay that oscillator k sweeps, the left side one way and the right side the
    other. (The four taps of a side would read four identical copies of the side's input; one
    copy serves them all, with a quarter of the memory.) One tap per side is softened by
    a high shelf, the sides are spread by an equal-power pan that the width sets, and the sum is
    scaled so that a deeper sweep does not sound thinner.

    Controls are public ramps (rate 0..1 mapped to 0.01..2.5 Hz, depth 0..1, width 0..1). The
    oscillators run on from construction and are never restarted. Audio thread only, except
    `prepare`. */
class StereoChorus
{
public:
    static constexpr int numTaps = 4;
    static constexpr int numChannels = 2 * numTaps;
    static constexpr int length = 38400; // circle length of every channel: the longest delay
    static constexpr float baseDelayMs = 1.0f / 3.0f;
    static constexpr float depthMs = 29.0f / 3.0f;
    static constexpr std::array<float, numTaps> startPhases { 0.0f, 0.11f, 0.25f, 0.3f };
    static constexpr std::array<float, numTaps> rateFactors { 1.0f, 1.25f, 1.5f, 1.0625f };
    static constexpr float minRateHz = 0.01f;
    static constexpr float maxRateHz = 2.5f;
    static constexpr float centreRateHz = 0.5f;
    static constexpr double shelfFrequency = 1600.0;
    static constexpr double shelfQ = 0.5;
    static constexpr float shelfGain = 0.75f;
    static constexpr double rampSeconds = 0.01;
    static constexpr double depthRampSeconds = 0.2;

    StereoChorus();

    void prepare (double newSampleRate, int blockSize);

    /** Empties the delay memory and the shelves; the oscillators keep their phases. */
    void reset() noexcept;

    void processSample (float& left, float& right) noexcept;

    juce::LinearSmoothedValue<float> rate { 0.0f };
    juce::LinearSmoothedValue<float> depth { 0.0f };
    juce::LinearSmoothedValue<float> width { 1.0f };

    /** The sweep rate in Hz that a rate control value maps to. */
    float rateToHz (float normalisedRate) const noexcept { return rateRange.convertFrom0to1 (normalisedRate); }

private:
    /** The four taps of a side in vector lanes. */
    using Taps = simd::Float4;
    using TapIndices = simd::Int4;

    void updateControls() noexcept;
    void updatePlacement (float newWidth) noexcept;
    static Taps readTaps (const float* channel, float newest, Taps delaySamples) noexcept;

    // Two channels (left, right input) of length + 1 samples, one after the other; the last
    // sample of each is a guard copy of its sample 0.
    static constexpr int channelStride = length + 1;
    static constexpr int numStoredChannels = 2;
    std::vector<float> memory;
    int writePosition = 0;
    std::array<TableOscillator, numTaps> oscillators;
    juce::NormalisableRange<float> rateRange;
    float lastRate = -1.0f;
    /** The shelf on left tap 0 (lane 0) and right tap 1 (lane 1). */
    StereoIIRFilter shelves;
    float sampleRate = 0.0f;
    float samplesPerMs = 0.0f;

    // The controls as last applied: the depth curve, the delay at the centre of the sweep (ms)
    // and the output scale.
    bool controlsRampOnChange = false;
    float sweepDepth = 0.0f;
    float baseDelay = baseDelayMs;
    float outputGain = 1.0f / (float) numTaps;

    // Equal-power gains of each side into L and R, recomputed only when the width moves.
    float placedWidth = -1.0f;
    float leftToL = 1.0f, leftToR = 0.0f, rightToL = 0.0f, rightToR = 1.0f;
};
