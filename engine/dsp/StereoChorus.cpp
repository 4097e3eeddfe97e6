#include "StereoChorus.h"

#include <cmath>

namespace
{
constexpr float quarterTurn = 1.5707964f;

juce::NormalisableRange<float> makeRateRange()
{
    // Skewed so that the centre of the control sits at centreRateHz.
    const auto skew = std::log (0.5f) / std::log ((StereoChorus::centreRateHz - StereoChorus::minRateHz)
                                                  / (StereoChorus::maxRateHz - StereoChorus::minRateHz));
    return { StereoChorus::minRateHz, StereoChorus::maxRateHz, 0.0f, skew, false };
}
} // namespace

StereoChorus::StereoChorus()
    : oscillators { TableOscillator (startPhases[0]), TableOscillator (startPhases[1]),
                    TableOscillator (startPhases[2]), TableOscillator (startPhases[3]) },
      rateRange (makeRateRange())
{
    memory.assign ((size_t) numChannels * (size_t) channelStride, 0.0f);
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
        shelfLeft.setCoefficients (shelf);
        shelfRight.setCoefficients (shelf);
        shelfLeft.reset();
        shelfRight.reset();
    }

    rate.reset ((int) std::floor (newSampleRate * rampSeconds));
    depth.reset ((int) std::floor (newSampleRate * depthRampSeconds));
    width.reset ((int) std::floor (newSampleRate * rampSeconds));
}

void StereoChorus::reset() noexcept
{
    std::fill (memory.begin(), memory.end(), 0.0f);
    writePosition = 0;
    shelfLeft.reset();
    shelfRight.reset();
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

float StereoChorus::readTap (const float* channel, int newest, float delaySamples) noexcept
{
    const auto p = (float) newest - delaySamples;
    auto i = (int) p;
    if ((float) i > p)
        --i;
    const auto frac = p - (float) i;

    if (i < 0)
        i += length;
    else if (i >= length)
        i -= length;

    return channel[i] + (channel[i + 1] - channel[i]) * frac;
}

void StereoChorus::processSample (float& left, float& right) noexcept
{
    // Non-finite input would sit in the memory and the shelves.
    const auto inL = std::isfinite (left) ? left : 0.0f;
    const auto inR = std::isfinite (right) ? right : 0.0f;

    auto* m = memory.data();

    for (int c = 0; c < numChannels; c += 2)
    {
        m[c * channelStride + writePosition] = inL;
        m[(c + 1) * channelStride + writePosition] = inR;
    }

    if (writePosition == 0)
        for (int c = 0; c < numChannels; ++c)
            m[c * channelStride + length] = m[c * channelStride];

    if (++writePosition == length)
        writePosition = 0;

    const auto r = rate.getNextValue();
    const auto h = depth.getNextValue();
    const auto w = width.getNextValue();

    const auto t = h * h * (2.0f - h);

    if (r != lastRate)
    {
        lastRate = r;
        const auto hz = rateRange.convertFrom0to1 (r);
        for (size_t k = 0; k < (size_t) numTaps; ++k)
            oscillators[k].setFrequency (hz * rateFactors[k]);
    }

    std::array<float, numTaps> leftDelay, rightDelay;
    const auto base = t * depthMs + baseDelayMs;
    for (int k = numTaps - 1; k >= 0; --k)
    {
        const auto s = oscillators[(size_t) k].getNextValue() * t * depthMs;
        leftDelay[(size_t) k] = (base + s) * samplesPerMs;
        rightDelay[(size_t) k] = (base - s) * samplesPerMs;
    }

    if (w != placedWidth)
        updatePlacement (w);

    auto newest = writePosition - 1;
    if (newest < 0)
        newest += length;

    // Scalars rather than a tap array: a packed array makes the compiler build vectors through
    // memory, which stalls on store forwarding every sample.
    const auto l0 = shelfLeft.processSample (readTap (m, newest, leftDelay[0]));
    const auto l1 = readTap (m + 2 * channelStride, newest, leftDelay[1]);
    const auto l2 = readTap (m + 4 * channelStride, newest, leftDelay[2]);
    const auto l3 = readTap (m + 6 * channelStride, newest, leftDelay[3]);

    const auto r0 = readTap (m + 1 * channelStride, newest, rightDelay[0]);
    const auto r1 = shelfRight.processSample (readTap (m + 3 * channelStride, newest, rightDelay[1]));
    const auto r2 = readTap (m + 5 * channelStride, newest, rightDelay[2]);
    const auto r3 = readTap (m + 7 * channelStride, newest, rightDelay[3]);

    auto outL = l0 * leftToL;
    outL += l1 * leftToL;
    outL += l2 * leftToL;
    outL += l3 * leftToL;
    outL += r0 * rightToL;
    outL += r1 * rightToL;
    outL += r2 * rightToL;
    outL += r3 * rightToL;

    auto outR = l0 * leftToR;
    outR += l1 * leftToR;
    outR += l2 * leftToR;
    outR += l3 * leftToR;
    outR += r0 * rightToR;
    outR += r1 * rightToR;
    outR += r2 * rightToR;
    outR += r3 * rightToR;

    const auto gain = (juce::jmin (h, 0.5f) * 2.0f + 1.0f) / (float) numTaps;
    left = outL * gain;
    right = outR * gain;
}
