#include "PreDelayLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace preDelayLineTest
{
namespace
{
constexpr double sampleRate = 48000.0;

std::vector<float> impulse (int length, int at = 0)
{
    std::vector<float> signal ((size_t) length, 0.0f);
    signal[(size_t) at] = 1.0f;
    return signal;
}

int indexOfPeak (const std::vector<float>& signal)
{
    return (int) std::distance (signal.begin(), std::max_element (signal.begin(), signal.end()));
}

/** A line prepared at a low rate keeps the tests' buffers small: 4 s of 1 kHz are 4000 samples. */
PreDelayLine preparedLine (double rate = 1000.0)
{
    PreDelayLine line;
    line.prepare (rate);
    return line;
}
} // namespace

TEST (PreDelayLine, PreparedLineHoldsFourSeconds)
{
    EXPECT_EQ (preparedLine (sampleRate).getCapacity(), 192000);
    EXPECT_EQ (preparedLine (44100.0).getCapacity(), 176400);
}

TEST (PreDelayLine, ZeroDelayPassesTheInputThrough)
{
    auto line = preparedLine (sampleRate);
    std::vector<float> signal (1000);

    for (size_t n = 0; n < signal.size(); ++n)
        signal[n] = std::sin ((float) n * 0.1f);

    auto processed = signal;
    line.process (processed.data(), (int) processed.size());

    EXPECT_EQ (processed, signal);
}

TEST (PreDelayLine, IntegerDelaysMoveAnImpulseByThatManySamples)
{
    for (const int delay : { 1, 17, 480, 3999 })
    {
        auto line = preparedLine();
        line.setDelayTarget ((float) delay);
        line.prepare (1000.0); // the delay jumps to its target

        auto signal = impulse (5000);
        line.process (signal.data(), (int) signal.size());

        EXPECT_EQ (indexOfPeak (signal), delay);
        EXPECT_FLOAT_EQ (signal[(size_t) delay], 1.0f);
    }
}

TEST (PreDelayLine, FractionalTargetIsReachedByAGlideWithoutClicks)
{
    auto line = preparedLine (sampleRate);
    constexpr float frequency = 440.0f;
    constexpr float targetDelay = 100.5f;
    const auto omega = juce::MathConstants<float>::twoPi * frequency / (float) sampleRate;

    std::vector<float> signal (4800);
    for (size_t n = 0; n < signal.size(); ++n)
        signal[n] = std::sin (omega * (float) n);

    auto processed = signal;
    line.process (processed.data(), 1000);
    line.setDelayTarget (targetDelay);
    line.process (processed.data() + 1000, (int) processed.size() - 1000);

    // A sine of this frequency moves at most omega per sample; a glide that stretches it by
    // a fifth may add a fifth to that, a jump would add up to 2.
    float largestStep = 0.0f;
    for (size_t n = 1; n < processed.size(); ++n)
        largestStep = std::max (largestStep, std::abs (processed[n] - processed[n - 1]));

    EXPECT_LT (largestStep, 1.3f * omega);

    // After the 10 ms glide the output is the input 100.5 samples ago.
    for (size_t n = 1000 + 480; n < processed.size(); ++n)
        ASSERT_NEAR (processed[n], std::sin (omega * ((float) n - targetDelay)), 2.0e-3f) << n;
}

TEST (PreDelayLine, TargetsAreClampedToTheLine)
{
    struct Case
    {
        float requested, expected;
    } const cases[] = {
        { 1.0e9f, 3999.0f },
        { 4000.0f, 3999.0f },
        { 3999.0f, 3999.0f },
        { -5.0f, 0.0f },
        { std::nanf (""), 0.0f },
    };

    for (const auto& c : cases)
    {
        auto line = preparedLine();
        line.setDelayTarget (c.requested);
        EXPECT_EQ (line.getDelayTarget(), c.expected) << c.requested;
    }

    // The longest delay still reads inside the line.
    auto line = preparedLine();
    line.setDelayTarget (1.0e9f);
    line.prepare (1000.0);
    auto signal = impulse (8000);
    line.process (signal.data(), (int) signal.size());
    EXPECT_EQ (indexOfPeak (signal), 3999);
}

TEST (PreDelayLine, GrownLineClearsAndHoldsLongerDelays)
{
    auto line = preparedLine();
    auto loud = std::vector<float> (100, 1.0f);
    line.process (loud.data(), (int) loud.size());

    line.adoptStorage (PreDelayLine::makeStorage (10000));
    EXPECT_EQ (line.getCapacity(), 10000);

    line.setDelayTarget (9000.0f);
    line.prepare (1000.0); // keeps the larger capacity
    EXPECT_EQ (line.getCapacity(), 10000);

    auto signal = impulse (12000);
    line.process (signal.data(), (int) signal.size());
    EXPECT_EQ (indexOfPeak (signal), 9000);

    for (size_t n = 0; n < 9000; ++n)
        ASSERT_EQ (signal[n], 0.0f) << "old contents survived at " << n;
}

TEST (PreDelayLine, ClearEmptiesTheLine)
{
    auto line = preparedLine();
    line.setDelayTarget (50.0f);
    line.prepare (1000.0);

    auto signal = impulse (20);
    line.process (signal.data(), (int) signal.size());
    line.clear();

    std::vector<float> silence (100, 0.0f);
    line.process (silence.data(), (int) silence.size());

    for (auto s : silence)
        ASSERT_EQ (s, 0.0f);
}

TEST (PreDelayLine, SteadyFractionalDelaysSplitAnImpulseBetweenTwoSamples)
{
    // A held fractional delay d: an impulse comes out as two samples whose centre of mass lies
    // d samples later and whose sum is 1, also for impulses whose echo crosses the end of the
    // circle (4000 samples at 1 kHz), whatever the block size.
    for (const float delay : { 1.25f, 2.5f, 10.75f, 1234.5f, 3998.25f })
    {
        for (const int at : { 3, 3990, 7000 })
        {
            for (const int blockSize : { 1, 37, 10000 })
            {
                auto line = preparedLine();
                line.setDelayTarget (delay);
                line.prepare (1000.0); // the delay jumps to its target

                auto signal = impulse (12000, at);
                for (int start = 0; start < (int) signal.size(); start += blockSize)
                    line.process (signal.data() + start, std::min (blockSize, (int) signal.size() - start));

                double sum = 0.0, weighted = 0.0;
                for (size_t n = 0; n < signal.size(); ++n)
                {
                    sum += signal[n];
                    weighted += (double) n * signal[n];
                }

                EXPECT_NEAR (sum, 1.0, 1.0e-6) << delay << " at " << at << ", blocks of " << blockSize;
                EXPECT_NEAR (weighted / sum, at + (double) delay, 1.0e-3) << delay << " at " << at << ", blocks of " << blockSize;
            }
        }
    }
}
} // namespace preDelayLineTest
