#include "StereoChorus.h"

#include <cmath>
#include <algorithm>

namespace
{
constexpr float quarterTurn = 1.5707964f;

juce::NormalisableRange<float> makeRateRange()
{
    // Skewed so that the centre of the control sits at centreRateHz.
    const auto skew = std::log (0.5f) / std::log ((StereoChorus::centreRateHz - StereoChorus::minRateHz) / (StereoChorus::maxRateHz - StereoChorus::minRateHz));
    return { StereoChorus::minRateHz, StereoChorus::maxRateHz, 0.0f, skew, false };
}
} // namespace

StereoChorus::StereoChorus()
    : oscillators { TableOscillator (startPhases[0]), TableOscillator (startPhases[1]),
                    TableOscillator (startPhases[2]), TableOscillator (startPhases[3]) },
      rateRange (makeRateRange())
{
    memory.assign ((size_t) numStoredChannels * (size_t) channelStride, 0.0f);
}

void StereoChorus::prepare (double newSampleRate, int /*blockSize*/)
{
    sampleRate = (float) newSampleRate;

    // The sweep never reaches past the memory, even at absurd rates.
    constexpr auto longestDelayMs = baseDelayMs + 2.0f * depthMs;
    samplesPerMs = juce::jmin (sampleRate * 0.001f, (float) (length - 2) / longestDelayMs);

    reset();

    for (auto& osc : oscillators)
        osc.setSampleRate (newSampleRate);

    if (newSampleRate > 0.0)
    {
        const auto shelf = juce::IIRCoefficients::makeHighShelf (newSampleRate, shelfFrequency, shelfQ, shelfGain);
        shelves.setCoefficients (shelf);
        shelves.reset();
    }

    rate.reset ((int) std::floor (newSampleRate * rampSeconds));
    depth.reset ((int) std::floor (newSampleRate * depthRampSeconds));
    width.reset ((int) std::floor (newSampleRate * rampSeconds));

    // Every control ramps from here on, so one that does not report moving has kept the value
    // last applied: the controls are looked at only while one of them moves. They stand at their
    // targets now and are applied once.
    controlsRampOnChange = std::floor (newSampleRate * rampSeconds) > 0.0;
    updateControls();
}

void StereoChorus::reset() noexcept
{
    std::fill (memory.begin(), memory.end(), 0.0f);
    writePosition = 0;
    shelves.reset();
}

void StereoChorus::updateControls() noexcept
{
    const auto r = rate.getNextValue();
    const auto h = depth.getNextValue();
    const auto w = width.getNextValue();

    // Depth curve: the sweep's share of the delay span.
    sweepDepth = h * h * (2.0f - h);
    baseDelay = sweepDepth * depthMs + baseDelayMs;

    if (r != lastRate)
    {
        lastRate = r;
        const auto hz = rateRange.convertFrom0to1 (r);
        for (size_t k = 0; k < (size_t) numTaps; ++k)
            oscillators[k].setFrequency (hz * rateFactors[k]);
    }

    if (w != placedWidth)
        updatePlacement (w);

    outputGain = (juce::jmin (h, 0.5f) * 2.0f + 1.0f) / (float) numTaps;
}

void StereoChorus::updatePlacement (float newWidth) noexcept
{
    placedWidth = newWidth;

    const auto leftAngle = (-newWidth * 0.5f + 0.5f) * quarterTurn;
    const auto rightAngle = (newWidth * 0.5f + 0.5f) * quarterTurn;
    leftToL = std::cos (leftAngle);
    leftToR = std::sin (leftAngle);
    rightToL = std::cos (rightAngle);
    rightToR = std::sin (rightAngle);
}

forcedinline StereoChorus::Taps StereoChorus::readTaps (const float* channel, float newest, Taps delaySamples) noexcept
{
    // Per lane: i = floor (p) (truncation, one down where that rounded up), the fraction above
    // it, and i wrapped into the circle.
    const auto p = newest - delaySamples;
    auto i = simd::truncate (p);
    i += simd::toFloat (i) > p; // true lanes are -1
    const auto frac = p - simd::toFloat (i);

    i += (i < 0) & length;
    i -= (i >= length) & length;

    // Each tap's sample and the next one in one load (the guard sample covers the last index);
    // then the four pairs are sorted into the older and the newer of each tap.
    auto at = [channel] (int index) { return channel + (unsigned) index; };
    const auto taps01 = Taps::loadPairs (at (i.get<0>()), at (i.get<1>()));
    const auto taps23 = Taps::loadPairs (at (i.get<2>()), at (i.get<3>()));
    const auto older = Taps::shuffle<0, 2, 0, 2> (taps01, taps23);
    const auto newer = Taps::shuffle<1, 3, 1, 3> (taps01, taps23);
    return older + (newer - older) * frac;
}

void StereoChorus::processSample (float& left, float& right) noexcept
{
    // Non-finite input would sit in the memory and the shelves.
    const auto inL = std::isfinite (left) ? left : 0.0f;
    const auto inR = std::isfinite (right) ? right : 0.0f;

    auto* leftChannel = memory.data();
    auto* rightChannel = leftChannel + channelStride;

    leftChannel[writePosition] = inL;
    rightChannel[writePosition] = inR;

    if (writePosition == 0)
    {
        leftChannel[length] = inL;
        rightChannel[length] = inR;
    }

    if (++writePosition == length)
        writePosition = 0;

    if (! controlsRampOnChange || rate.isSmoothing() || depth.isSmoothing() || width.isSmoothing())
        updateControls();

    const auto sweep = TableOscillator::getNextValues (oscillators);
    const auto s = sweep * sweepDepth * depthMs;
    const auto base = baseDelay;
    const auto leftDelays = (base + s) * samplesPerMs;
    const auto rightDelays = (base - s) * samplesPerMs;

    auto newest = writePosition - 1;
    if (newest < 0)
        newest += length;

    auto leftTaps = readTaps (leftChannel, (float) newest, leftDelays);
    auto rightTaps = readTaps (rightChannel, (float) newest, rightDelays);

    // The shelves soften left tap 0 and right tap 1.
    const auto shelved = shelves.processSample (StereoIIRFilter::Lanes { leftTaps.get<0>(), rightTaps.get<1>(), 0.0f, 0.0f });
    leftTaps = simd::select (TapIndices { -1, 0, 0, 0 }, shelved, leftTaps);
    rightTaps = simd::select (TapIndices { 0, -1, 0, 0 }, shelved, rightTaps);

    // Each side's taps placed by its equal-power gains, then the four lanes summed.
    const auto toL = leftTaps * leftToL + rightTaps * rightToL;
    const auto toR = leftTaps * leftToR + rightTaps * rightToR;
    const auto pairs = Taps::shuffle<0, 2, 0, 2> (toL, toR) + Taps::shuffle<1, 3, 1, 3> (toL, toR);
    const auto outL = pairs.get<0>() + pairs.get<1>();
    const auto outR = pairs.get<2>() + pairs.get<3>();

    left = outL * outputGain;
    right = outR * outputGain;
}
