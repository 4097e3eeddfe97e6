/*
 * Checks PitchShiftEngine, the grain engine behind the branches, for pitch, exact unity
 * pass-through, reverse read positions, spacing, stereo width, reset, bad input and random start
 * lags. Most tests prepare it with a 1.5 s window and seed 1234, set a ratio whose sign asks for
 * reverse grains, and push a signal through one sample at a time. LiteralGrainEngine restates the
 * algorithm per sample with four heads, and the last test requires the engine to match it sample
 * for sample across ratio changes.
 */
#include "PitchShiftEngine.h"
#include "support/Spectrum.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace pitchShiftEngineTest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int fftOrder = 16;

// The window length is set before prepare; 1.5 s is 72000 samples at 48 kHz and 66150 at 44.1 kHz.
void prepareBranchEngine (PitchShiftEngine& engine, double rate = sampleRate)
{
    engine.setWindowSeconds (1.5f);
    engine.prepare (rate);
    engine.setRandomSeed (1234);
}

double peakOfTail (const std::vector<float>& x, double rate = sampleRate)
{
    return Spectrum::ofEnd (x, fftOrder, rate).peakFrequency (20.0);
}
} // namespace

TEST (PitchShiftEngine, ShiftsA440SineByTheInterval)
{
    struct Case
    {
        float semitones;
        bool reverse;
        double expectedHz;
    } cases[] = {
        { 12.0f, false, 880.0 },
        { -12.0f, false, 220.0 },
        { 7.0f, false, 440.0 * std::pow (2.0, 7.0 / 12.0) },
        { 24.0f, false, 1760.0 },
        { 0.0f, false, 440.0 },
        { 0.0f, true, 440.0 },
        { 12.0f, true, 880.0 },
    };

    for (const auto& c : cases)
    {
        PitchShiftEngine engine;
        prepareBranchEngine (engine);
        const auto ratio = std::pow (2.0f, c.semitones / 12.0f);
        engine.setRatio (c.reverse ? -ratio : ratio);

        const auto input = makeSine (440.0, (int) sampleRate * 3 + (1 << fftOrder), sampleRate);
        const auto out = shiftEachSample (engine, input, input);

        // Grains restart every spacing samples, so the output is a line spectrum spaced by the
        // grain rate; the strongest line sits within one spacing of the shifted frequency.
        const auto grainRate = sampleRate / engine.getSpacing();
        EXPECT_NEAR (peakOfTail (out.left), c.expectedHz, grainRate) << c.semitones << " reverse " << c.reverse;
        EXPECT_NEAR (peakOfTail (out.right), c.expectedHz, grainRate) << c.semitones << " reverse " << c.reverse;
    }
}

TEST (PitchShiftEngine, UnityRatioPassesTheInputOnceBothHeadsRun)
{
    PitchShiftEngine engine;
    prepareBranchEngine (engine);
    engine.setRatio (1.0f);

    const auto numSamples = (int) sampleRate * 3;
    const auto left = makeNoise (numSamples, 1);
    const auto right = makeNoise (numSamples, 2);
    const auto out = shiftEachSample (engine, left, right);

    const auto halfSpacing = engine.getSpacing() / 2;
    float largestError = 0.0f;
    // Once both heads of a channel run, their triangular windows, half a spacing apart, add to 1,
    // so from sample halfSpacing + 1 (9001 with spacing 18000) the output must equal the input.
    for (auto i = (size_t) halfSpacing + 1; i < (size_t) numSamples; ++i)
        largestError = std::max ({ largestError, std::abs (out.left[i] - left[i]), std::abs (out.right[i] - right[i]) });

    EXPECT_LT (largestError, 1.0e-5f);

    // Before the second head starts, the output rises along the first head's window.
    EXPECT_NEAR (out.left[(size_t) halfSpacing / 2] / left[(size_t) halfSpacing / 2], 0.5f, 0.01f);
}

TEST (PitchShiftEngine, ReversePlaysBackwardGrainsOfAQuarterWindow)
{
    PitchShiftEngine engine;
    prepareBranchEngine (engine);
    engine.setRatio (-1.0f);

    const auto spacing = engine.getSpacing();
    EXPECT_EQ (spacing, engine.getWindowSamples() / 4);
    EXPECT_EQ (spacing, (int) (0.375 * sampleRate));

    // A ramp whose value is its own sample index shows where the heads read.
    const auto numSamples = spacing * 7;
    std::vector<float> ramp ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        ramp[(size_t) i] = (float) i;

    const auto out = shiftEachSample (engine, ramp, std::vector<float> ((size_t) numSamples, 0.0f));

    // Half a grain after each restart the left side hears only its first head, which started
    // at the newest sample and has since read half a grain backwards.
    for (int grain = 1; grain < 6; ++grain)
    {
        const auto restart = grain * spacing;
        const auto middle = restart + spacing / 2;
        // For example, grain 2 restarts at 36000 and its middle is 45000, where the expected value
        // is 36000 - 9000 = 27000, within one sample.
        EXPECT_NEAR (out.left[(size_t) middle], (float) (restart - spacing / 2), 1.0f) << "grain " << grain;
    }
    EXPECT_EQ (out.right, std::vector<float> ((size_t) numSamples, 0.0f));
}

TEST (PitchShiftEngine, SpacingFollowsTheRatioAndTheWindow)
{
    // Expected spacing: for |ratio| > 1 it is ceil(window / |ratio|), e.g. 72000 / 2 = 36000 and
    // 72000 / 4 = 18000; otherwise it is window / 4 in integers, so 66150 / 4 = 16537 at 44.1 kHz.
    struct Case
    {
        double rate;
        float ratio;
        int windowSamples;
        int spacing;
    } cases[] = {
        { 48000.0, 1.0f, 72000, 18000 },
        { 48000.0, 0.5f, 72000, 18000 },
        { 48000.0, -1.0f, 72000, 18000 },
        { 48000.0, 2.0f, 72000, 36000 },
        { 48000.0, 4.0f, 72000, 18000 },
        { 48000.0, -2.0f, 72000, 36000 },
        { 44100.0, 1.0f, 66150, 16537 },
        { 44100.0, 2.0f, 66150, 33075 },
    };

    for (const auto& c : cases)
    {
        PitchShiftEngine engine;
        prepareBranchEngine (engine, c.rate);
        engine.setRatio (c.ratio);
        EXPECT_EQ (engine.getWindowSamples(), c.windowSamples) << c.rate << " " << c.ratio;
        EXPECT_EQ (engine.getSpacing(), c.spacing) << c.rate << " " << c.ratio;
    }
}

TEST (PitchShiftEngine, WidthPlacesTheChannels)
{
    const auto numSamples = (int) sampleRate * 2;
    const auto left = makeNoise (numSamples, 3);
    const std::vector<float> silence ((size_t) numSamples, 0.0f);

    PitchShiftEngine apart;
    prepareBranchEngine (apart);
    apart.setRatio (2.0f);
    const auto separate = shiftEachSample (apart, left, silence);
    // At the default width a left-only input gives an exactly silent right side, while width 0
    // makes both sides equal even for different inputs.
    EXPECT_EQ (separate.right, silence);

    PitchShiftEngine centred;
    prepareBranchEngine (centred);
    centred.setRatio (2.0f);
    centred.setWidth (0.0f);
    const auto mono = shiftEachSample (centred, left, makeNoise (numSamples, 4));
    EXPECT_EQ (mono.left, mono.right);
}

TEST (PitchShiftEngine, ResetRestartsTheSameGrains)
{
    const auto numSamples = (int) sampleRate * 2;
    const auto left = makeNoise (numSamples, 5);
    const auto right = makeNoise (numSamples, 6);

    PitchShiftEngine engine;
    engine.setWindowSeconds (1.5f);
    engine.prepare (sampleRate);
    engine.setRatio (1.5f);
    const auto first = shiftEachSample (engine, left, right);
    // The second pass must repeat the first bit for bit, so reset must also restart the random
    // lags; a different seed must change the right side.
    engine.reset();
    const auto second = shiftEachSample (engine, left, right);
    EXPECT_EQ (first.left, second.left);
    EXPECT_EQ (first.right, second.right);

    PitchShiftEngine reseeded;
    reseeded.setWindowSeconds (1.5f);
    reseeded.prepare (sampleRate);
    reseeded.setRatio (1.5f);
    reseeded.setRandomSeed (99);
    const auto third = shiftEachSample (reseeded, left, right);
    EXPECT_NE (first.right, third.right);
}

TEST (PitchShiftEngine, StaysSilentAndSafeWithoutPrepareOrWithBadRatios)
{
    PitchShiftEngine unprepared;
    float l = 1.0f, r = -1.0f;
    unprepared.processSample (l, r);
    EXPECT_EQ (l, 0.0f);
    EXPECT_EQ (r, 0.0f);

    PitchShiftEngine engine;
    prepareBranchEngine (engine);
    engine.setRatio (2.0f);
    engine.setRatio (std::numeric_limits<float>::quiet_NaN());
    engine.setRatio (std::numeric_limits<float>::infinity());
    // NaN and infinity are ignored, leaving the last valid ratio of 2.
    EXPECT_EQ (engine.getRatio(), 2.0f);

    // A finite but huge ratio must still give finite output for a second of noise.
    engine.setRatio (1.0e9f);
    const auto input = makeNoise ((int) sampleRate, 7);
    const auto out = shiftEachSample (engine, input, input);
    for (auto s : out.left)
        ASSERT_TRUE (std::isfinite (s));
}

namespace
{
/** The grain engine step by step as the algorithm is told: four heads with a countdown each,
    and one draw of juce::Random per sample, whether a head restarts or not. */
class LiteralGrainEngine
{
public:
    // The circle holds 5 s per channel, 240000 samples at 48 kHz. Every countdown starts at 1, so
    // on the first sample t is 0 and the first head of each channel restarts at once.
    LiteralGrainEngine (double rate, float windowSeconds, juce::int64 seed)
        : length ((int) (rate * 5)), windowSamples ((int) (windowSeconds * rate)), random (seed)
    {
        for (auto& channel : buffer)
            channel.assign ((size_t) length, 0.0f);
        countdowns.fill (1);
    }

    void setRatio (float newRatio)
    {
        ratio = newRatio;
        const auto magnitude = std::abs (ratio);
        spacing = magnitude > 1.0f ? (int) std::ceil ((float) windowSamples / magnitude) : windowSamples / 4;
    }

    void processSample (float& left, float& right)
    {
        buffer[0][(size_t) writePosition] = left;
        buffer[1][(size_t) writePosition] = right;
        writePosition = (writePosition + 1) % length;
        left = right = 0.0f;

        // One draw per sample in [0, spacing / 4), e.g. 0 to 4499 for spacing 18000, taken even
        // when no head restarts. It is the lag for the left second head and the right first head
        // (i != j); the other two heads start with no lag.
        const auto draw = random.nextInt (spacing / 4);

        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
            {
                auto& head = heads[(size_t) (2 * i + j)];
                auto& countdown = countdowns[(size_t) (2 * i + j)];
                const auto t = countdown - 1;
                // t counts from spacing - 1 down to 0; the first head of a channel restarts at t =
                // 0 and the second at t = spacing / 2, half a grain later.
                countdown = t <= 0 ? spacing : t;

                if (t == j * spacing / 2)
                    restart (head, i, i == j ? 0 : draw);

                // A head that has finished its grain, or has never started (both counts 0), adds
                // nothing until its next restart.
                if (head.elapsed == head.headLength)
                    continue;

                const auto& recorded = buffer[(size_t) head.channel];
                const auto k = (int) head.position;
                const auto a = recorded[(size_t) k];
                const auto b = k + 1 == length ? recorded[0] : recorded[(size_t) k + 1];
                // Linear interpolation between samples k and k + 1, wrapping to index 0 at the end
                // of the circle.
                const auto v = a + (b - a) * ((float) head.position - (float) k);

                // speed is the ratio, so reverse heads move backwards; the loops wrap the position
                // into [0, length).
                head.position += head.speed;
                while (head.position >= length)
                    head.position -= length;
                while (head.position < 0.0)
                    head.position += length;

                // Triangular window over the grain: with headLength 18000, elapsed 4500 gives 0.5,
                // 9000 gives 1, and 13500 folds from 1.5 back to 0.5.
                auto u = 2.0f * (float) head.elapsed / (float) head.headLength;
                if (u > 1.0f)
                    u = 2.0f - u;
                ++head.elapsed;

                (i == 0 ? left : right) += u * v; // width 1: each channel on its own side
            }
    }

private:
    struct Head
    {
        int headLength = 0, elapsed = 0, channel = 0;
        double position = 0.0, speed = 0.0;
    };

    void restart (Head& head, int channel, int offset)
    {
        // Forward ratios up to 1 start at the newest sample.
        auto start = writePosition - 1;
        // Reverse heads start offset samples further back and read toward older input. A ratio
        // above 1 covers ceil(ratio * spacing) samples per grain, so it starts far enough back to
        // end offset samples behind the write position; e.g. ratio 2, spacing 36000 and offset 0
        // give start = writePosition - 36000.
        if (ratio < 0.0f)
            start = writePosition - offset - 1;
        else if (ratio > 1.0f)
            start = writePosition + spacing - offset - (int) std::ceil (std::abs (ratio) * (float) spacing);

        while (start < 0)
            start += length;

        head = { spacing, 0, channel, (double) start, (double) ratio };
    }

    int length, windowSamples;
    juce::Random random;
    float ratio = 1.0f;
    int spacing = 0;
    std::array<std::vector<float>, 2> buffer;
    int writePosition = 0;
    // Heads are indexed 2 * channel + j, with j choosing the first or second head of that channel;
    // each head has its own countdown.
    std::array<Head, 4> heads;
    std::array<int, 4> countdowns;
};
} // namespace

TEST (PitchShiftEngine, RandomStartLagsFollowOneDrawPerSample)
{
    // The engine takes the draws of the samples between two restarts in one jump of the
    // generator. It must start every head where one draw per sample puts it, a lag below a
    // quarter of the spacing, through changes of the ratio and so of the spacing.
    constexpr juce::int64 seed = 77;
    // The ratios give spacings of 18000, 36000, ceil(72000 / 1.5) = 48000 and 18000. Each runs for
    // 72000 samples, 288000 in all, more than the literal engine's 240000-sample circle.
    const float ratios[] = { -1.0f, 2.0f, 1.5f, -0.5f };
    const auto segment = (int) (1.5 * sampleRate);

    PitchShiftEngine engine;
    engine.setWindowSeconds (1.5f);
    engine.setRandomSeed (seed);
    engine.prepare (sampleRate);
    LiteralGrainEngine literal (sampleRate, 1.5f, seed);

    juce::Random noise (8);

    for (const auto ratio : ratios)
    {
        engine.setRatio (ratio);
        literal.setRatio (ratio);

        for (int n = 0; n < segment; ++n)
        {
            auto left = noise.nextFloat() - 0.5f, right = noise.nextFloat() - 0.5f;
            auto expectedLeft = left, expectedRight = right;
            engine.processSample (left, right);
            literal.processSample (expectedLeft, expectedRight);

            ASSERT_NEAR (left, expectedLeft, 1.0e-5f) << "ratio " << ratio << ", sample " << n;
            ASSERT_NEAR (right, expectedRight, 1.0e-5f) << "ratio " << ratio << ", sample " << n;
        }
    }
}
} // namespace pitchShiftEngineTest
