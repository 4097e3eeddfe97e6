#include "AllPassFilter.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

namespace allPassFilterTest
{
using namespace signalMeasures;

namespace
{
struct Responses
{
    std::vector<float> left, right;
};

/** Both channels' outputs for a unit impulse into the given channel. */
Responses impulseResponses (AllPassFilter& stage, int channel, size_t numSamples)
{
    Responses out { std::vector<float> (numSamples), std::vector<float> (numSamples) };
    for (size_t n = 0; n < numSamples; ++n)
    {
        float l = (n == 0 && channel == 0) ? 1.0f : 0.0f;
        float r = (n == 0 && channel == 1) ? 1.0f : 0.0f;
        stage.processSample (l, r);
        out.left[n] = l;
        out.right[n] = r;
    }
    return out;
}

/** Index of the first sample after the direct one whose magnitude exceeds 1e-6. */
size_t firstEcho (const std::vector<float>& x)
{
    for (size_t n = 1; n < x.size(); ++n)
        if (std::abs (x[n]) > 1.0e-6f)
            return n;
    return x.size();
}
} // namespace

TEST (AllPassFilter, EachChannelIsAnAllPassWithItsOwnDelayAndNoCrosstalk)
{
    // The channels share one circle (as long as the longer one) but nothing else. Whole delays:
    // the interpolation of a fractional one softens the highs of every pass.
    struct Case
    {
        int channel;
        float delay;
    } cases[] = { { 0, 40.0f }, { 1, 250.0f }, { 0, 7.0f }, { 1, 1.0f } };

    for (const auto& c : cases)
    {
        AllPassFilter stage;
        stage.growTo (100, 300);
        stage.setGain (0.6f);
        stage.setDelay (0, 40.0f);
        stage.setDelay (1, 250.0f);
        stage.setDelay (c.channel, c.delay);

        const auto out = impulseResponses (stage, c.channel, 20000);
        const auto& own = c.channel == 0 ? out.left : out.right;
        const auto& other = c.channel == 0 ? out.right : out.left;

        EXPECT_EQ (peakMagnitude (other), 0.0f) << "channel " << c.channel << ", delay " << c.delay;
        EXPECT_FLOAT_EQ (own[0], 0.6f); // the direct path
        EXPECT_EQ (firstEcho (own), (size_t) std::floor (c.delay)) << "delay " << c.delay;
        EXPECT_NEAR (energy (own), 1.0, 1.0e-4) << "delay " << c.delay; // all-pass: energy kept
    }
}

TEST (AllPassFilter, DelaysClampToTheirOwnChannelsLength)
{
    AllPassFilter stage;
    stage.growTo (50, 200);
    stage.setGain (0.5f);
    stage.setDelay (0, 120.0f);
    stage.setDelay (1, 120.0f);

    EXPECT_EQ (stage.getDelay (0), 50.0f);
    EXPECT_EQ (stage.getDelay (1), 120.0f);
    EXPECT_EQ (firstEcho (impulseResponses (stage, 0, 400).left), 50u);
    EXPECT_EQ (firstEcho (impulseResponses (stage, 1, 400).right), 120u);

    stage.setDelay (0, 0.25f);
    EXPECT_EQ (stage.getDelay (0), 1.0f);
}

TEST (AllPassFilter, GrowsPerChannelWithoutShrinking)
{
    AllPassFilter stage;
    stage.growTo (50, 200);
    stage.growTo (80, 100);

    EXPECT_EQ (stage.getLength (0), 80);
    EXPECT_EQ (stage.getLength (1), 200);
}

TEST (AllPassFilter, NeverGrownOutputsSilence)
{
    AllPassFilter stage;
    stage.setGain (0.7f);
    float l = 1.0f, r = -1.0f;
    stage.processSample (l, r);
    EXPECT_EQ (l, 0.0f);
    EXPECT_EQ (r, 0.0f);
}

TEST (AllPassFilter, BothDelaysAtOnceMatchOneAtATime)
{
    // Every requested delay, clamped or not, whole or fractional, on a grown and an ungrown
    // stage: both setters leave the same delays and the same output behind.
    const float requests[] = { 0.0f, 0.5f, 1.0f, 1.25f, 17.0f, 17.999f, 99.5f, 100.0f, 250.0f, -3.0f,
                               std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };

    for (const bool grown : { true, false })
    {
        for (auto left : requests)
        {
            for (auto right : requests)
            {
                AllPassFilter one, both;
                if (grown)
                {
                    one.growTo (100, 60);
                    both.growTo (100, 60);
                }

                one.setGain (0.5f);
                both.setGain (0.5f);
                one.setDelay (0, left);
                one.setDelay (1, right);
                both.setDelays (left, right);

                for (int c = 0; c < 2; ++c)
                    ASSERT_EQ (both.getDelay (c), one.getDelay (c)) << left << ", " << right << ", channel " << c;

                for (int n = 0; n < 300; ++n)
                {
                    float l1 = n == 0 ? 1.0f : 0.0f, r1 = n == 3 ? -1.0f : 0.0f;
                    float l2 = l1, r2 = r1;
                    one.processSample (l1, r1);
                    both.processSample (l2, r2);
                    ASSERT_EQ (l2, l1) << left << ", " << right << ", sample " << n;
                    ASSERT_EQ (r2, r1) << left << ", " << right << ", sample " << n;
                }
            }
        }
    }
}
} // namespace allPassFilterTest
