/*
 * Checks a frequency-shifting branch end to end. Each test builds an OneFreqShiftBranchProcessor,
 * sets any feedback target, calls prepare and then setShift, and drives it through the support
 * helpers, either one sample at a time or in 512-sample blocks. Results are judged from the
 * spectrum of the output's tail or from the energy around chosen samples. The shared helpers check
 * boundedness, independence from the block split, and reset.
 */
#include "OneFreqShiftBranchProcessor.h"
#include "support/BranchTesting.h"
#include "support/Spectrum.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace oneFreqShiftBranchProcessorTest
{
namespace
{
constexpr double sampleRate = 48000.0;
// Spectra are taken over 1 << 16 = 65536 samples, about 1.37 s at 48 kHz; test inputs add that
// many samples to the time they give the branch to settle.
constexpr int fftOrder = 16;

// Sum of squares over the half-open range [from, to), accumulated in double; callers keep both
// ends inside x.
double energy (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (auto i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return sum;
}
} // namespace

TEST (OneFreqShiftBranchProcessor, ShifterMovesA1kSineBy100Hz)
{
    // Each case puts the shifted line at 1000 + hertz and its mirror at 1000 - hertz; the mirror
    // must sit 40 dB lower, so the shift may not leave a second sideband.
    struct Case
    {
        float hertz;
        double expectedHz, unwantedHz;
    } cases[] = {
        { 100.0f, 1100.0, 900.0 },
        { -100.0f, 900.0, 1100.0 },
    };

    for (const auto& c : cases)
    {
        OneFreqShiftBranchProcessor branch;
        branch.prepare (sampleRate, 512);
        branch.setShift (c.hertz, false);

        const auto input = makeSine (1000.0, (int) sampleRate + (1 << fftOrder), sampleRate);
        const auto shifted = shiftEachSample (branch, input, input);

        for (const auto* channel : { &shifted.left, &shifted.right })
        {
            const auto spectrum = Spectrum::ofEnd (*channel, fftOrder, sampleRate);
            EXPECT_NEAR (spectrum.peakFrequency (20.0), c.expectedHz, 0.1) << c.hertz;
            EXPECT_GT (spectrum.levelDb (c.expectedHz) - spectrum.levelDb (c.unwantedHz), 40.0) << c.hertz;
        }
    }
}

TEST (OneFreqShiftBranchProcessor, ReversePlaysBackwardGrains)
{
    OneFreqShiftBranchProcessor branch;
    branch.prepare (sampleRate, 512);
    branch.setShift (0.0f, true);

    const auto spacing = branch.getGrainEngine().getSpacing();
    EXPECT_EQ (spacing, (int) (0.375 * sampleRate));

    // A click just before a grain restart: forwards it would sound at once; backwards, the head
    // that restarts at the newest sample reaches it as far after the restart as it lay before.
    const auto restart = 2 * spacing;
    // With spacing 18000 the restart is at 36000, the click at 34000 and its backward echo at
    // 38000; each energy window runs from 500 samples before to 1500 after.
    const auto click = restart - 2000;
    std::vector<float> left ((size_t) (3 * spacing), 0.0f);
    left[(size_t) click] = 1.0f;
    const auto out = shiftEachSample (branch, left, std::vector<float> (left.size(), 0.0f));

    const auto echo = restart + 2000;
    const auto heardAtClick = energy (out.left, click - 500, click + 1500);
    const auto heardAtEcho = energy (out.left, echo - 500, echo + 1500);
    EXPECT_GT (heardAtEcho, 0.03); // the window lets 2000 / 9000 of the click through
    // The click's own spot must carry under a thousandth of the echo's energy, that is 30 dB less.
    EXPECT_LT (heardAtClick, heardAtEcho * 1.0e-3);
}

TEST (OneFreqShiftBranchProcessor, FeedbackBuildsALadderSpacedByTheShift)
{
    OneFreqShiftBranchProcessor branch;
    branch.feedback.setTargetValue (0.6f);
    branch.prepare (sampleRate, 512);
    branch.setShift (200.0f, false);

    const auto input = makeSine (1000.0, (int) sampleRate * 4, sampleRate, 0.05f);
    const auto out = processInBlocks (branch, input, input, 512);
    const auto spectrum = Spectrum::ofEnd (out.left, fftOrder, sampleRate);

    const auto fundamental = spectrum.levelDb (1000.0);
    for (auto rung : { 1200.0, 1400.0, 1600.0, 1800.0 })
    {
        EXPECT_GT (spectrum.levelDb (rung), fundamental - 30.0) << rung;
        // A point 100 Hz below each rung lies halfway between rungs spaced 200 Hz apart and must
        // be 30 dB quieter.
        EXPECT_GT (spectrum.levelDb (rung), spectrum.levelDb (rung - 100.0) + 30.0) << rung;
    }
    // 800 Hz would be a rung of a downward shift; it must stay 30 dB below the input line.
    EXPECT_GT (fundamental, spectrum.levelDb (800.0) + 30.0);
}

TEST (OneFreqShiftBranchProcessor, LoudLoopStaysBoundedForAMinute)
{
    OneFreqShiftBranchProcessor branch;
    branch.feedback.setTargetValue (1.0f);
    branch.prepare (sampleRate, 512);
    branch.setShift (2000.0f, false);

    expectBoundedForAMinute (branch, sampleRate);
}

TEST (OneFreqShiftBranchProcessor, SameOutputForAnyBlockSplit)
{
    expectSameOutputForAnyBlockSplit<OneFreqShiftBranchProcessor> ([] (OneFreqShiftBranchProcessor& branch) {
        branch.setRandomSeed (78);
        branch.feedback.setTargetValue (0.5f);
        branch.prepare (sampleRate, 512);
        // Negative shift, reverse grains and seed 78 together, with the feedback target changed
        // from 0.5 to 0.9 after setShift.
        branch.setShift (-60.0f, true);
        branch.feedback.setTargetValue (0.9f);
    },
                                                                   sampleRate);
}

TEST (OneFreqShiftBranchProcessor, ResetClearsTheLoopAndTails)
{
    expectResetRestartsFromSilence<OneFreqShiftBranchProcessor> ([] (OneFreqShiftBranchProcessor& branch) {
        branch.feedback.setTargetValue (0.8f);
        branch.prepare (sampleRate, 512);
        branch.setShift (150.0f, false);
    },
                                                                 sampleRate);
}
} // namespace oneFreqShiftBranchProcessorTest
