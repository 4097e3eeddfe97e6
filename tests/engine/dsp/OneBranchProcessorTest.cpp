#include "OneBranchProcessor.h"
#include "support/BranchTesting.h"
#include "support/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr double testRate = 48000.0;

/** A branch whose shifter ignores its input and plays a test sine instead, recording what the
    loop hands it. At feedback 1 and silent input that is half the previous loop state. */
class ProbeBranch final : public OneBranchProcessor
{
public:
    float amplitude = 0.0f;
    std::vector<float> heard;

    void setShift (float, bool) override {}

    void processSample (float& left, float& right) noexcept override
    {
        heard.push_back (left);
        const auto s = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) phase++ / testRate);
        left = right = s;
    }

private:
    void processLoop (float* left, float* right, int numSamples) noexcept override
    {
        runLoop (*this, left, right, numSamples);
    }

    juce::int64 phase = 0;
};

/** Peak of the loop state while the probe plays a 1 kHz sine of the given amplitude. */
float loopPeakFor (float amplitude)
{
    ProbeBranch probe;
    probe.feedback.setTargetValue (1.0f);
    probe.prepare (testRate, 512);
    probe.amplitude = amplitude;
    probe.heard.reserve ((size_t) testRate);

    const std::vector<float> silence ((size_t) testRate, 0.0f);
    processInBlocks (probe, silence, silence, 512);

    float peak = 0.0f;
    for (auto i = probe.heard.size() / 2; i < probe.heard.size(); ++i)
        peak = std::max (peak, 2.0f * std::abs (probe.heard[i]));
    return peak;
}

/** Undoes the loop's saturator and make-up gain, giving the compressor's output level in dB. */
double compressedLevelDb (float loopPeak)
{
    return 20.0 * std::log10 (std::atanh (loopPeak * OneBranchProcessor::compressorThreshold));
}
} // namespace

TEST (OneBranchProcessor, LoudLoopIsCompressedTwoToOne)
{
    // Below -6 dB the loop level follows its input dB for dB; above, by half as many.
    struct Case { float quieter, louder; double expectedRiseDb; } cases[] = {
        { 0.1f, 0.4f, 12.0 },
        { 0.8f, 3.2f, 6.0 },
        { 0.6f, 2.4f, 6.0 },
    };

    for (const auto& c : cases)
    {
        const auto rise = compressedLevelDb (loopPeakFor (c.louder)) - compressedLevelDb (loopPeakFor (c.quieter));
        EXPECT_NEAR (rise, c.expectedRiseDb, 0.6) << c.quieter << " to " << c.louder;
    }

    // Make-up gain: a quiet loop comes back at twice its level (tanh is nearly linear there).
    EXPECT_NEAR (loopPeakFor (0.05f), 0.1f, 0.002f);
}

TEST (OneBranchProcessor, NonFiniteLoopSamplesAreDropped)
{
    ProbeBranch probe;
    probe.feedback.setTargetValue (1.0f);
    probe.prepare (testRate, 512);

    probe.amplitude = std::numeric_limits<float>::infinity();
    const std::vector<float> silence (512, 0.0f);
    processInBlocks (probe, silence, silence, 512);

    probe.amplitude = 0.5f;
    const auto out = processInBlocks (probe, silence, silence, 512);
    for (auto s : out.left)
        ASSERT_TRUE (std::isfinite (s));
    for (auto s : probe.heard)
        ASSERT_TRUE (std::isfinite (s));
}

TEST (OneBranchProcessor, IgnoresBuffersWithoutTwoChannels)
{
    ProbeBranch probe;
    probe.prepare (testRate, 512);
    juce::AudioBuffer<float> mono (1, 64);
    mono.clear();
    probe.process (mono);
    EXPECT_TRUE (probe.heard.empty());
}
