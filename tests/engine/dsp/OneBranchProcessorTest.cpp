#include "OneBranchProcessor.h"
#include "support/BranchTesting.h"
#include "support/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>

namespace oneBranchProcessorTest
{
namespace
{
constexpr double testRate = 48000.0;

/** A branch whose shifter plays a test sine in place of (or, with a pass gain, on top of) its
    input, recording what the loop hands it. At feedback 1 and silent input that is half the
    previous loop state. */
class ProbeBranch final : public OneBranchProcessor
{
public:
    float amplitude = 0.0f;
    float passGain = 0.0f;
    std::vector<float> heard;

    void setShift (float, bool) override {}

    void processSample (float& left, float& right) noexcept override
    {
        heard.push_back (left);
        const auto s = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) phase++ / testRate);
        left = passGain * left + s;
        right = passGain * right + s;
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
    struct Case
    {
        float quieter, louder;
        double expectedRiseDb;
    } cases[] = {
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

TEST (OneBranchProcessor, ShiftedSignalTakesAThirdOfTheBlend)
{
    // Without feedback the tank hears 0.33 x the shifted signal plus 0.67 x the input. A probe
    // that "shifts" to silence leaves the tank 0.67 x the input; one that passes the input
    // unchanged, all of it. The tank is linear, so its two outputs differ by that factor.
    const auto left = makeNoise ((int) testRate, 41, 0.5f);
    const auto right = makeNoise ((int) testRate, 42, 0.5f);

    auto render = [&] (float passGain) {
        ProbeBranch probe;
        probe.passGain = passGain;
        probe.prepare (testRate, 512);
        return processInBlocks (probe, left, right, 512);
    };

    const auto shiftedToSilence = render (0.0f);
    const auto unshifted = render (1.0f);

    for (const auto& [quieter, full] : { std::pair { &shiftedToSilence.left, &unshifted.left },
                                         std::pair { &shiftedToSilence.right, &unshifted.right } })
    {
        double quieterEnergy = 0.0, fullEnergy = 0.0;
        for (size_t n = 0; n < full->size(); ++n)
        {
            quieterEnergy += (double) (*quieter)[n] * (*quieter)[n];
            fullEnergy += (double) (*full)[n] * (*full)[n];
        }

        ASSERT_GT (fullEnergy, 1.0);
        EXPECT_NEAR (1.0 - std::sqrt (quieterEnergy / fullEnergy), 0.33, 1.0e-4);
    }
}

TEST (OneBranchProcessor, CompressorLetsGoWithinAHundredMilliseconds)
{
    // A loud loop (peaks of 3.2) holds the envelope high; when the loop turns quiet (0.1, well
    // under the threshold) the gain comes back as the envelope falls with the release. With the
    // release of 100 ms (a time constant of 100 ms / 2 pi) the envelope takes
    // 15.9 ms x ln (3.2 / 0.51), about 29 ms, to fall to where the gain is within 1 %.
    ProbeBranch probe;
    probe.feedback.setTargetValue (1.0f);
    probe.prepare (testRate, 480);

    const std::vector<float> silence ((size_t) testRate / 2, 0.0f);
    probe.amplitude = 3.2f;
    processInBlocks (probe, silence, silence, 480);
    const auto switchedAt = probe.heard.size();
    probe.amplitude = 0.1f;
    processInBlocks (probe, silence, silence, 480);

    // Peak of every 1 kHz cycle after the switch, against the settled peak of the last 100 ms.
    constexpr size_t cycle = 48;
    auto peakOfCycle = [&] (size_t c) {
        float peak = 0.0f;
        for (auto n = switchedAt + c * cycle; n < switchedAt + (c + 1) * cycle; ++n)
            peak = std::max (peak, std::abs (probe.heard[n]));
        return peak;
    };

    const auto numCycles = (probe.heard.size() - switchedAt) / cycle;
    float settled = 0.0f;
    for (auto c = numCycles - 100; c < numCycles; ++c)
        settled = std::max (settled, peakOfCycle (c));

    // The first cycles still carry the loud loop through the filters; from the quietest one
    // on, the level only rises.
    size_t recovered = 1;
    while (recovered < 10 && peakOfCycle (recovered + 1) < peakOfCycle (recovered))
        ++recovered;
    EXPECT_LT (peakOfCycle (recovered), 0.6f * settled); // the loud loop did hold the gain down

    while (recovered < numCycles && peakOfCycle (recovered) < 0.99f * settled)
        ++recovered;

    const auto recoveryMs = (double) recovered * cycle / testRate * 1000.0;
    std::cout << "compressor gain back within 1 % after " << recoveryMs << " ms\n";
    EXPECT_GE (recoveryMs, 22.0);
    EXPECT_LE (recoveryMs, 36.0);
}
} // namespace oneBranchProcessorTest
