#include "StereoChorus.h"
#include "support/SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

namespace stereoChorusTest
{
using namespace signalMeasures;

namespace
{
struct Stereo
{
    std::vector<float> left, right;
};

std::unique_ptr<StereoChorus> makeChorus (double sampleRate, float rate, float depth, float width)
{
    auto chorus = std::make_unique<StereoChorus>();
    chorus->rate.setTargetValue (rate);
    chorus->depth.setTargetValue (depth);
    chorus->width.setTargetValue (width);
    chorus->prepare (sampleRate, 512);
    return chorus;
}

Stereo render (StereoChorus& chorus, Stereo x)
{
    for (size_t n = 0; n < x.left.size(); ++n)
        chorus.processSample (x.left[n], x.right[n]);
    return x;
}

Stereo silence (size_t numSamples)
{
    return { std::vector<float> (numSamples), std::vector<float> (numSamples) };
}

Stereo noise (size_t numSamples, float level, int seed)
{
    juce::Random random (seed);
    auto x = silence (numSamples);
    for (size_t n = 0; n < numSamples; ++n)
    {
        x.left[n] = level * (2.0f * random.nextFloat() - 1.0f);
        x.right[n] = level * (2.0f * random.nextFloat() - 1.0f);
    }
    return x;
}

double amplitudeAt (const std::vector<float>& x, double hz, double sampleRate, size_t begin)
{
    double re = 0.0, im = 0.0;
    for (auto n = begin; n < x.size(); ++n)
    {
        const auto phase = 2.0 * juce::MathConstants<double>::pi * hz * (double) n / sampleRate;
        re += x[n] * std::cos (phase);
        im += x[n] * std::sin (phase);
    }
    return 2.0 * std::sqrt (re * re + im * im) / (double) (x.size() - begin);
}
} // namespace

TEST (StereoChorus, AtZeroDepthDelaysEachSideByAThirdOfAMillisecond)
{
    struct Case
    {
        double sampleRate;
        size_t delay;
    } cases[] = { { 48000.0, 16 }, { 96000.0, 32 }, { 192000.0, 64 } };

    for (const auto& c : cases)
    {
        auto chorus = makeChorus (c.sampleRate, 0.5f, 0.0f, 1.0f);

        // Two impulses far apart give the same response: nothing moves at zero depth.
        auto x = silence (20000);
        x.left[100] = x.left[10100] = 1.0f;
        x.right[5000] = 1.0f;
        const auto y = render (*chorus, x);

        EXPECT_EQ (peakMagnitude (y.left, 0, 100 + c.delay), 0.0f);
        EXPECT_GT (std::abs (y.left[100 + c.delay]), 0.9f) << c.sampleRate;
        for (size_t n = 0; n < 3000; ++n)
            ASSERT_NEAR (y.left[100 + n], y.left[10100 + n], 1.0e-4f) << n; // read positions round a little differently

        // The sides stay apart at width 1; the right impulse arrives after the same delay.
        EXPECT_EQ (peakMagnitude (y.right, 0, 5000 + c.delay), 0.0f);
        EXPECT_GT (std::abs (y.right[5000 + c.delay]), 0.9f);
        EXPECT_LT (peakMagnitude (y.left, 5000, 6000), 1.0e-6f);
    }
}

TEST (StereoChorus, ShelfSoftensOneTapOfFourAtZeroDepth)
{
    // Three plain taps and one shelved at 0.75: a quarter of the top end loses a quarter.
    constexpr double sampleRate = 48000.0;
    struct Case
    {
        double hz;
        double gain;
    } cases[] = { { 50.0, 1.0 }, { 12000.0, 0.9375 } };

    for (const auto& c : cases)
    {
        auto chorus = makeChorus (sampleRate, 0.5f, 0.0f, 1.0f);
        auto x = silence (48000);
        for (size_t n = 0; n < x.left.size(); ++n)
            x.left[n] = x.right[n] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * c.hz * (double) n / sampleRate);
        const auto y = render (*chorus, x);

        EXPECT_NEAR (amplitudeAt (y.left, c.hz, sampleRate, 4800), c.gain, 0.005) << c.hz;
        EXPECT_NEAR (amplitudeAt (y.right, c.hz, sampleRate, 4800), c.gain, 0.005) << c.hz;
    }
}

TEST (StereoChorus, ShelfSitsOnLeftTapZeroAndRightTapOne)
{
    // At full depth and the slowest rate the four taps of a side stand at clearly different
    // delays; an impulse comes back once per tap. The shelved arrival has a tail, the plain
    // ones are interpolated impulses of two samples.
    constexpr double sampleRate = 48000.0;
    auto chorus = makeChorus (sampleRate, 0.0f, 1.0f, 1.0f);
    auto x = silence (2000);
    x.left[0] = x.right[0] = 1.0f;
    const auto y = render (*chorus, x);

    const auto samplesPerMs = sampleRate * 0.001;
    const auto amplitude = StereoChorus::depthMs * samplesPerMs;
    const auto base = (StereoChorus::depthMs + StereoChorus::baseDelayMs) * samplesPerMs;

    for (int k = 0; k < StereoChorus::numTaps; ++k)
    {
        const auto sweep = amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * StereoChorus::startPhases[(size_t) k]);
        for (const auto& [out, delay, shelved] : { std::tuple { &y.left, base + sweep, k == 0 },
                                                   std::tuple { &y.right, base - sweep, k == 1 } })
        {
            // The closest two arrivals of a side are 23 samples apart.
            const auto arrival = (long) delay;
            const auto sumOver = [out = out] (long from, long to) { return std::accumulate (out->begin() + from, out->begin() + to, 0.0f); };

            // Each arrival carries the tap's share, 1 x the output scale of 0.5 at full depth
            // (spread over a shelf's tail where there is one: the shelf keeps the low end).
            if (shelved)
            {
                EXPECT_GT (std::abs (sumOver (arrival + 3, arrival + 15)), 0.01f) << "tap " << k;
                EXPECT_NEAR (sumOver (arrival - 2, arrival + 100), 0.5f, 0.01f) << "tap " << k;
            }
            else
            {
                EXPECT_EQ (sumOver (arrival + 3, arrival + 15), 0.0f) << "tap " << k;
                EXPECT_NEAR (sumOver (arrival - 1, arrival + 3), 0.5f, 1.0e-3f) << "tap " << k;
            }
        }
    }
}

TEST (StereoChorus, RateControlMapsToSweepFrequency)
{
    // A slow ramp in both channels turns each tap's delay into a level: L - R is -2 x gain x the
    // sum of the four sweeps (in samples, times the ramp's slope), which must follow sines at
    // the mapped rate times each tap's factor from its start phase.
    constexpr double sampleRate = 48000.0;
    constexpr double slope = 1.0e-3;
    struct Case
    {
        float rate;
        double hz;
    } cases[] = { { 0.0f, 0.01 }, { 0.5f, 0.5 }, { 1.0f, 2.5 } };

    for (const auto& c : cases)
    {
        auto chorus = makeChorus (sampleRate, c.rate, 1.0f, 1.0f);
        EXPECT_NEAR (chorus->rateToHz (c.rate), c.hz, 1.0e-4 * c.hz);

        auto x = silence (96000);
        for (size_t n = 0; n < x.left.size(); ++n)
            x.left[n] = x.right[n] = (float) (slope * (double) n);
        const auto y = render (*chorus, x);

        const auto predictedError = [&] (double hz) {
            double worst = 0.0;
            for (size_t n = 2000; n < y.left.size(); n += 7)
            {
                double sweeps = 0.0;
                for (size_t k = 0; k < (size_t) StereoChorus::numTaps; ++k)
                    sweeps += std::sin (2.0 * juce::MathConstants<double>::pi
                                        * (StereoChorus::startPhases[k] + hz * StereoChorus::rateFactors[k] * (double) n / sampleRate));
                sweeps *= StereoChorus::depthMs * sampleRate * 0.001;

                const auto measured = -(y.left[n] - y.right[n]) / (2.0 * 0.5 * slope);
                worst = std::max (worst, std::abs (measured - sweeps));
            }
            return worst;
        };

        EXPECT_LT (predictedError (c.hz), 2.0) << "rate " << c.rate;       // samples
        EXPECT_GT (predictedError (c.hz * 1.1), 5.0) << "rate " << c.rate; // a wrong rate shows
    }
}

TEST (StereoChorus, DepthSetsTheOutputScale)
{
    // A steady level passes every tap unchanged, so each side returns 4 x the output scale.
    struct Case
    {
        float depth;
        float level;
    } cases[] = { { 0.0f, 1.0f }, { 0.25f, 1.5f }, { 0.5f, 2.0f }, { 1.0f, 2.0f } };

    for (const auto& c : cases)
    {
        auto chorus = makeChorus (48000.0, 0.5f, c.depth, 1.0f);
        auto x = silence (24000);
        std::fill (x.left.begin(), x.left.end(), 1.0f);
        const auto y = render (*chorus, x);

        EXPECT_NEAR (y.left.back(), c.level, 1.0e-4f) << "depth " << c.depth;
        EXPECT_EQ (y.right.back(), 0.0f);
    }
}

TEST (StereoChorus, WidthPlacesBothSidesWithEqualPower)
{
    for (auto width : { 0.0f, 0.3f, 0.7f, 1.0f })
    {
        auto chorus = makeChorus (48000.0, 0.5f, 0.0f, width);
        auto x = silence (4800);
        std::fill (x.left.begin(), x.left.end(), 1.0f);
        const auto y = render (*chorus, x);

        const auto l = y.left.back(), r = y.right.back();
        EXPECT_NEAR (l * l + r * r, 1.0f, 1.0e-4f) << width;
        EXPECT_NEAR (std::atan2 (r, l), (0.5 - 0.5 * width) * juce::MathConstants<double>::halfPi, 1.0e-4) << width;
    }
}

TEST (StereoChorus, ZeroWidthGivesIdenticalOutputs)
{
    auto chorus = makeChorus (48000.0, 0.7f, 0.8f, 0.0f);
    const auto y = render (*chorus, noise (48000, 0.5f, 3));

    for (size_t n = 0; n < y.left.size(); ++n)
        ASSERT_NEAR (y.left[n], y.right[n], 1.0e-6f * (1.0f + std::abs (y.left[n]))) << n;
    EXPECT_GT (energy (y.left), 100.0);
}

TEST (StereoChorus, ResetEmptiesTheMemoryButKeepsTheSweepRunning)
{
    auto chorus = makeChorus (48000.0, 1.0f, 1.0f, 1.0f);
    render (*chorus, noise (48000, 1.0f, 5));
    chorus->reset();
    EXPECT_EQ (peakMagnitude (render (*chorus, silence (4800)).left), 0.0f);

    // A fresh chorus starts its sweeps at their start phases; a reset one does not.
    auto fresh = makeChorus (48000.0, 1.0f, 1.0f, 1.0f);
    auto x = silence (4800);
    for (size_t n = 0; n < x.left.size(); ++n)
        x.left[n] = (float) n * 1.0e-3f;
    EXPECT_NE (render (*fresh, x).left, render (*chorus, x).left);
}

TEST (StereoChorus, SilenceAfterLoudNoiseStaysHealthy)
{
    auto chorus = makeChorus (48000.0, 0.4f, 1.0f, 0.6f);
    auto x = noise (48000, 100.0f, 9);
    x.left[10] = std::numeric_limits<float>::quiet_NaN();
    x.right[20] = -std::numeric_limits<float>::infinity();
    x.left.resize (48000 * 61);
    x.right.resize (48000 * 61);
    const auto y = render (*chorus, x);

    EXPECT_TRUE (allSamplesHealthy (y.left) && allSamplesHealthy (y.right));
    EXPECT_EQ (peakMagnitude (y.left, y.left.size() - 48000), 0.0f);
}

TEST (StereoChorus, DepthCurveAndSpanSetTheLongestTap)
{
    // At the slowest rate the sweep stands still at its start phases. Left tap 2 starts at the
    // top of its sine (a quarter cycle), so it sits at the centre delay plus the full sweep:
    // 1/3 ms + 2 t 29/3 ms, with the depth curve t = h^2 (2 - h). It is the last of the four
    // left arrivals and, unshelved, an impulse shared between two samples, whose centre of mass
    // is the delay.
    constexpr double sampleRate = 48000.0;

    for (const float h : { 0.5f, 0.75f, 1.0f })
    {
        auto chorus = makeChorus (sampleRate, 0.0f, h, 1.0f);
        auto x = silence (2000);
        x.left[0] = 1.0f;
        const auto y = render (*chorus, x);

        auto last = y.left.size() - 1;
        while (last > 0 && std::abs (y.left[last]) < 1.0e-4f)
            --last;
        ASSERT_TRUE (last > 2 && last + 1 < y.left.size()) << "depth " << h;

        double weighted = 0.0, total = 0.0;
        for (auto n = last - 2; n <= last + 1; ++n)
        {
            weighted += (double) n * y.left[n];
            total += y.left[n];
        }

        const auto t = (double) h * h * (2.0 - h);
        const auto expectedMs = 1.0 / 3.0 + 2.0 * t * 29.0 / 3.0;
        EXPECT_NEAR (weighted / total, expectedMs * sampleRate * 0.001, 0.25) << "depth " << h;
    }
}

TEST (StereoChorus, ShelfTurnsOverAt1600Hz)
{
    // At zero depth the four left taps read the same sample, 1/3 ms (16 samples) back, and one
    // of them is shelved: the left output is 0.25 (3 + shelf) delayed, so the shelf's own
    // response is 4 y - 3 at that delay. Its gain falls from 1 to 0.75 and passes the middle,
    // sqrt (0.75), at the shelf frequency.
    constexpr double sampleRate = 48000.0;
    auto chorus = makeChorus (sampleRate, 0.5f, 0.0f, 1.0f);
    auto x = silence (4096);
    x.left[0] = 1.0f;
    const auto y = render (*chorus, x);

    std::vector<double> shelf (y.left.size() - 16);
    for (size_t n = 0; n < shelf.size(); ++n)
        shelf[n] = 4.0 * y.left[n + 16] - (n == 0 ? 3.0 : 0.0);

    auto gainAt = [&] (double hz) {
        double re = 0.0, im = 0.0;
        for (size_t n = 0; n < shelf.size(); ++n)
        {
            const auto phase = juce::MathConstants<double>::twoPi * hz * (double) n / sampleRate;
            re += shelf[n] * std::cos (phase);
            im -= shelf[n] * std::sin (phase);
        }
        return std::sqrt (re * re + im * im);
    };

    EXPECT_NEAR (gainAt (20.0), 1.0, 1.0e-3);
    EXPECT_NEAR (gainAt (20000.0), 0.75, 1.0e-3);

    auto low = 100.0, high = 15000.0;
    for (int i = 0; i < 40; ++i)
        (gainAt (0.5 * (low + high)) > std::sqrt (0.75) ? low : high) = 0.5 * (low + high);

    std::cout << "chorus shelf: half its cut (in dB) at " << low << " Hz\n";
    EXPECT_NEAR (low, 1600.0, 16.0);
}
} // namespace stereoChorusTest
