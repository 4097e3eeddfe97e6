#include "RandomWalkModulator.h"

#include <gtest/gtest.h>

#include <vector>

namespace randomWalkModulatorTest
{
namespace
{
constexpr double sampleRate = 48000.0;

std::vector<float> run (RandomWalkModulator& mod, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);
    for (auto& v : out)
        v = mod.getNextValue();
    return out;
}
} // namespace

TEST (RandomWalkModulator, AtZeroFrequencyHoldsItsStartValue)
{
    RandomWalkModulator mod (0.37f);
    mod.prepare (sampleRate);

    for (auto v : run (mod, 48000))
        ASSERT_EQ (v, 0.37f);
}

TEST (RandomWalkModulator, DrawsAtOnceAndGlidesLinearlyOverOnePeriod)
{
    constexpr float startValue = 0.5f;
    RandomWalkModulator mod (startValue);
    mod.prepare (sampleRate);
    mod.setFrequency (100.0f); // one segment = 480 samples

    const auto out = run (mod, 480);
    const auto target = mod.getLastDraw();
    const auto step = (target - startValue) / 480.0f;

    // The very first value is already one step toward the first draw ...
    EXPECT_NEAR (out[0], startValue + step, 1.0e-6f);
    // ... every step is the same size (the last one lands on the target, absorbing rounding) ...
    for (size_t n = 1; n + 1 < out.size(); ++n)
        ASSERT_NEAR (out[n] - out[n - 1], step, 1.0e-6f) << "sample " << n;
    // ... and the segment ends exactly on the draw.
    EXPECT_EQ (out.back(), target);
}

TEST (RandomWalkModulator, WalksThroughNewPointsInsideTheUnitRange)
{
    RandomWalkModulator mod;
    mod.prepare (sampleRate);
    mod.setFrequency (50.0f); // 960-sample segments

    std::vector<float> draws;
    float lowest = 1.0f, highest = 0.0f;
    for (int n = 0; n < 48000; ++n)
    {
        const auto v = mod.getNextValue();
        lowest = std::min (lowest, v);
        highest = std::max (highest, v);
        if (draws.empty() || draws.back() != mod.getLastDraw())
            draws.push_back (mod.getLastDraw());
    }

    EXPECT_GE (lowest, 0.0f);
    EXPECT_LT (highest, 1.0f);
    EXPECT_NEAR ((int) draws.size(), 50, 1);
    EXPECT_GT (highest - lowest, 0.3f); // fifty uniform points spread out
}

TEST (RandomWalkModulator, ZeroFrequencyStopsTheWalkWhereItIs)
{
    RandomWalkModulator mod;
    mod.prepare (sampleRate);
    mod.setFrequency (10.0f);
    run (mod, 1000);

    mod.setFrequency (0.0f);
    const auto held = mod.getNextValue();
    for (auto v : run (mod, 10000))
        ASSERT_EQ (v, held);
}

TEST (RandomWalkModulator, ASlowGlideReachesItsTargetOnTime)
{
    // 0.002 Hz at 48 kHz: segments of 500 seconds, 24 million samples each. Every step of such a
    // glide is far below the resolution of a single-precision value near its target.
    RandomWalkModulator mod;
    mod.prepare (sampleRate);
    mod.setFrequency (0.002f);
    constexpr double segmentSamples = 500.0 * sampleRate;

    float from = 0.0f;
    float value = mod.getNextValue(); // draws at once
    double drawIndex = 0.0;

    for (int segment = 0; segment < 2; ++segment)
    {
        const auto target = mod.getLastDraw();
        const auto start = (long long) drawIndex;
        float valueHalfWay = 0.0f;

        for (long long n = start + 1;; ++n)
        {
            const auto previous = value;
            value = mod.getNextValue();

            if (n == start + (long long) (segmentSamples / 2))
                valueHalfWay = value;

            if (mod.getLastDraw() != target)
            {
                EXPECT_NEAR ((double) n - drawIndex, segmentSamples, 2.0) << "segment " << segment;
                EXPECT_NEAR (previous, target, 1.0e-6f) << "segment " << segment;
                drawIndex = (double) n;
                break;
            }

            ASSERT_LT ((double) n - drawIndex, segmentSamples * 1.01) << "no new draw in segment " << segment;
        }

        EXPECT_NEAR (valueHalfWay, 0.5f * (from + target), 1.0e-4f) << "segment " << segment;
        from = target;
    }
}

TEST (RandomWalkModulator, StretchesOfValuesMatchSingleSteps)
{
    // Rates from stopped through slow and fast glides to more draws than samples, with a rate
    // change and a new sample rate in the middle of the run.
    struct Case
    {
        float frequency, laterFrequency;
    } cases[] = { { 0.0f, 20.0f }, { 0.002f, 0.002f }, { 10.0f, 3.0f }, { 1000.0f, 0.0f }, { 60000.0f, 500.0f } };
    for (const auto& c : cases)
    {
        RandomWalkModulator single, stretched;
        single.setRandomSeed (5);
        stretched.setRandomSeed (5);

        for (auto* mod : { &single, &stretched })
        {
            mod->prepare (sampleRate);
            mod->setFrequency (c.frequency);
        }

        std::vector<float> expected, actual;
        const int stretchLengths[] = { 1, 64, 7, 480, 3, 1000, 64, 2 };

        for (int round = 0; round < 6; ++round)
        {
            for (auto length : stretchLengths)
            {
                for (int n = 0; n < length; ++n)
                    expected.push_back (single.getNextValue());

                const auto start = actual.size();
                actual.resize (start + (size_t) length);
                stretched.getNextValues (actual.data() + start, length);
            }

            if (round == 2)
                for (auto* mod : { &single, &stretched })
                    mod->setFrequency (c.laterFrequency);

            if (round == 4)
                for (auto* mod : { &single, &stretched })
                    mod->prepare (96000.0);
        }

        ASSERT_EQ (actual, expected) << "frequency " << c.frequency;
    }
}
} // namespace randomWalkModulatorTest
