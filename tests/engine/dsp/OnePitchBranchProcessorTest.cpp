/*
 * Checks a semitone pitch-shifting branch. Each test builds an OnePitchBranchProcessor, sets any
 * feedback target, calls prepare and then setShift(semitones, reverse), and feeds it a sine or
 * hands it to the shared support helpers. Pitch is judged from the peak of the output's last 65536
 * samples, and the grain engine's ratio, spacing and window are read back through getGrainEngine.
 */
#include "OnePitchBranchProcessor.h"
#include "support/BranchTesting.h"
#include "support/Spectrum.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace onePitchBranchProcessorTest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int fftOrder = 16;
} // namespace

TEST (OnePitchBranchProcessor, ShifterTransposesBySemitones)
{
    struct Case
    {
        float semitones;
        bool reverse;
        // Expected peaks are 440 * 2^(semitones / 12): 880, 220, about 659.3, and 440 for reverse
        // with no transposition.
        double expectedHz;
    } cases[] = {
        { 12.0f, false, 880.0 },
        { -12.0f, false, 220.0 },
        { 7.0f, false, 440.0 * std::pow (2.0, 7.0 / 12.0) },
        { 0.0f, true, 440.0 },
    };

    for (const auto& c : cases)
    {
        // A fixed seed: the grain seams fall alike on every run, so the measured peak does too.
        OnePitchBranchProcessor branch;
        branch.setRandomSeed (3);
        branch.prepare (sampleRate, 512);
        branch.setShift (c.semitones, c.reverse);

        const auto input = makeSine (440.0, (int) sampleRate * 3 + (1 << fftOrder), sampleRate);
        const auto shifted = shiftEachSample (branch, input, input);

        // Grains restart every spacing samples, so the peak may be off by one grain rate, e.g.
        // 48000 / 18000 ≈ 2.7 Hz for a spacing of 18000.
        const auto grainRate = sampleRate / branch.getGrainEngine().getSpacing();
        EXPECT_NEAR (Spectrum::ofEnd (shifted.left, fftOrder, sampleRate).peakFrequency (20.0), c.expectedHz, grainRate)
            << c.semitones << " reverse " << c.reverse;
    }
}

TEST (OnePitchBranchProcessor, ReverseKeepsQuarterWindowGrains)
{
    OnePitchBranchProcessor branch;
    branch.prepare (sampleRate, 512);

    // Reverse turns the ratio negative while the semitones set its magnitude: 0 gives -1 here and
    // 12 gives -2 below, and the 72000-sample window gives a spacing of 18000.
    branch.setShift (0.0f, true);
    EXPECT_EQ (branch.getGrainEngine().getRatio(), -1.0f);
    EXPECT_EQ (branch.getGrainEngine().getSpacing(), branch.getGrainEngine().getWindowSamples() / 4);
    EXPECT_EQ (branch.getGrainEngine().getWindowSamples(), (int) (1.5 * sampleRate));

    branch.setShift (12.0f, true);
    EXPECT_EQ (branch.getGrainEngine().getRatio(), -2.0f);
}

TEST (OnePitchBranchProcessor, FeedbackBuildsAnOctaveLadder)
{
    OnePitchBranchProcessor branch;
    branch.feedback.setTargetValue (0.6f);
    branch.prepare (sampleRate, 512);
    branch.setShift (12.0f, false);

    // Six seconds of a quiet 220 Hz sine (amplitude 0.05) give the loop time to build up before
    // the analysed tail.
    const auto input = makeSine (220.0, (int) sampleRate * 6, sampleRate, 0.05f);
    const auto out = processInBlocks (branch, input, input, 512);
    const auto spectrum = Spectrum::ofEnd (out.left, fftOrder, sampleRate);

    // Every pass through the loop adds the next octave; frequencies between the rungs stay empty.
    const auto fundamental = spectrum.levelDb (220.0);
    for (auto rung : { 440.0, 880.0, 1760.0 })
    {
        EXPECT_GT (spectrum.levelDb (rung), fundamental - 30.0) << rung;
        // rung * 0.75 lands between octaves (330, 660 and 1320 Hz) and must be 30 dB below the
        // rung.
        EXPECT_GT (spectrum.levelDb (rung), spectrum.levelDb (rung * 0.75) + 30.0) << rung;
    }
}

TEST (OnePitchBranchProcessor, LoudLoopStaysBoundedForAMinute)
{
    OnePitchBranchProcessor branch;
    branch.feedback.setTargetValue (1.0f);
    branch.prepare (sampleRate, 512);
    // Full feedback with a shift of 24 semitones, a ratio of 4.
    branch.setShift (24.0f, false);

    expectBoundedForAMinute (branch, sampleRate);
}

TEST (OnePitchBranchProcessor, SameOutputForAnyBlockSplit)
{
    expectSameOutputForAnyBlockSplit<OnePitchBranchProcessor> ([] (OnePitchBranchProcessor& branch) {
        branch.setRandomSeed (77);
        branch.feedback.setTargetValue (0.5f);
        branch.prepare (sampleRate, 512);
        // The feedback target is set again after setShift, from 0.5 to 0.9, and seed 77 fixes the
        // grain starts so the block splits can be compared.
        branch.setShift (7.0f, false);
        branch.feedback.setTargetValue (0.9f);
    },
                                                               sampleRate);
}

TEST (OnePitchBranchProcessor, ResetClearsTheLoopAndTails)
{
    expectResetRestartsFromSilence<OnePitchBranchProcessor> ([] (OnePitchBranchProcessor& branch) {
        branch.feedback.setTargetValue (0.8f);
        branch.prepare (sampleRate, 512);
        branch.setShift (12.0f, false);
    },
                                                             sampleRate);
}
} // namespace onePitchBranchProcessorTest
