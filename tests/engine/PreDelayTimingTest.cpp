/*
 * Checks how PreDelayTiming turns a note division and the host's tempo and time signature into a
 * pre-delay in seconds, and checks the table that getNoteDivision reads. Each timing test builds a
 * synced timing from a division name, passes a host position to update, then reads back seconds,
 * bpm and the time signature. The expected times follow denominator × note fraction × 60 / bpm, so
 * the time signature's numerator plays no part in them. For example, 1/16 at 120 BPM in 4/4 gives
 * 4 × 1/16 × 0.5 = 0.125 s.
 */
#include "PreDelayTiming.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Sets only the tempo and the time signature. The empty PositionInfo that other tests pass carries
// neither.
juce::AudioPlayHead::PositionInfo positionWith (double bpm, int numerator, int denominator)
{
    juce::AudioPlayHead::PositionInfo position;
    position.setBpm (bpm);
    position.setTimeSignature (juce::AudioPlayHead::TimeSignature { numerator, denominator });
    return position;
}

/** Index of a named division in the note-division table. */
int divisionIndex (const char* name)
{
    // Each note length has three entries in a row: dotted, straight, then triplet, running from
    // 16/1 down to 1/64. The position in this list is the index getNoteDivision takes, so "1/1" is
    // 13 and "1/4" is 19, as the table test below confirms.
    const char* names[] = { "16/1d", "16/1", "16/1t", "8/1d", "8/1", "8/1t", "4/1d", "4/1", "4/1t",
                            "2/1d", "2/1", "2/1t", "1/1d", "1/1", "1/1t", "1/2d", "1/2", "1/2t",
                            "1/4d", "1/4", "1/4t", "1/8d", "1/8", "1/8t", "1/16d", "1/16", "1/16t",
                            "1/32d", "1/32", "1/32t", "1/64d", "1/64", "1/64t" };

    for (int i = 0; i < (int) std::size (names); ++i)
        if (juce::String (names[i]) == name)
            return i;

    // A name missing from the table fails the test but still returns -1. getNoteDivision maps -1
    // to its 1/4 fallback, so the caller carries on.
    ADD_FAILURE() << name;
    return -1;
}

// Starts from a default timing, which holds tempo 10 and signature 1/1 as the not-synced test
// shows. It only turns sync on and sets the note; seconds changes only when update runs.
PreDelayTiming syncedTo (const char* division)
{
    PreDelayTiming timing;
    timing.synced = true;
    getNoteDivision (divisionIndex (division), timing.noteNumerator, timing.noteDenominator);
    return timing;
}
} // namespace

TEST (PreDelayTiming, SyncedTimesFollowTempoAndTimeSignature)
{
    struct Case
    {
        const char* division;
        double bpm;
        int numerator, denominator;
        float seconds;
    } const cases[] = {
        { "1/16", 120.0, 4, 4, 0.125f },
        { "1/4", 120.0, 4, 4, 0.5f },
        { "1/4", 120.0, 6, 8, 1.0f },
        { "1/1", 60.0, 3, 4, 4.0f },
        { "1/4d", 120.0, 4, 4, 0.75f },
        { "1/4t", 120.0, 4, 4, 1.0f / 3.0f },
        { "1/4", 5.0, 4, 4, 6.0f },           // 5 BPM counts as 10
        { "1/4", std::nan (""), 4, 4, 6.0f }, // so does a tempo that is not a number
        { "1/16", 120.0, 0, 0, 0.03125f },    // 0/0 counts as 1/1
    };

    // Each case starts from a fresh timing, whose host values differ from the case's, so update
    // recomputes. Example: 1/4 at 120 BPM in 6/8 gives 8 × 1/4 × 60/120 = 1.0 s.
    for (const auto& c : cases)
    {
        auto timing = syncedTo (c.division);
        timing.update (false, positionWith (c.bpm, c.numerator, c.denominator));
        EXPECT_NEAR (timing.seconds, c.seconds, 1.0e-6f) << c.division << " at " << c.bpm;
    }
}

TEST (PreDelayTiming, HostValuesAreLimited)
{
    auto timing = syncedTo ("1/4");
    // A numerator of 0 and a negative denominator both become 1, and 5 BPM becomes 10.
    timing.update (false, positionWith (5.0, 0, -3));
    EXPECT_EQ (timing.bpm, 10.0);
    EXPECT_EQ (timing.timeSigNumerator, 1);
    EXPECT_EQ (timing.timeSigDenominator, 1);
}

TEST (PreDelayTiming, WithoutAPlayHeadTheStartValuesCount)
{
    auto timing = syncedTo ("1/16");
    // The update is forced but the position is empty, so the start tempo and 1/1 signature give
    // the time.
    timing.update (true, {});
    EXPECT_FLOAT_EQ (timing.seconds, 0.375f); // 1 × 1/16 × 60/10
}

TEST (PreDelayTiming, PositionWithoutTimingChangesNothing)
{
    auto timing = syncedTo ("1/4");
    timing.update (false, positionWith (120.0, 4, 4));
    // An empty position keeps the tempo and signature from the previous update instead of
    // resetting them.
    timing.update (false, {});
    EXPECT_FLOAT_EQ (timing.seconds, 0.5f);
    EXPECT_EQ (timing.bpm, 120.0);
}

TEST (PreDelayTiming, NotSyncedChangesNothingEvenWhenForced)
{
    PreDelayTiming timing;
    timing.seconds = 0.25f;
    // With sync off, even a forced update with real host timing leaves seconds and the stored host
    // values untouched.
    timing.update (true, positionWith (120.0, 6, 8));

    EXPECT_EQ (timing.seconds, 0.25f);
    EXPECT_EQ (timing.bpm, 10.0);
    EXPECT_EQ (timing.timeSigNumerator, 1);
    EXPECT_EQ (timing.timeSigDenominator, 1);
}

TEST (PreDelayTiming, UnchangedHostTimingDoesNotRecompute)
{
    auto timing = syncedTo ("1/4");
    timing.update (false, positionWith (120.0, 4, 4));

    // A division change that was not followed by a forced update stays unheard until the host
    // timing changes.
    getNoteDivision (divisionIndex ("1/2"), timing.noteNumerator, timing.noteDenominator);
    timing.update (false, positionWith (120.0, 4, 4));
    // This is still the 1/4 time, because tempo and signature matched the stored ones and nothing
    // was recomputed.
    EXPECT_FLOAT_EQ (timing.seconds, 0.5f);

    timing.update (false, positionWith (60.0, 4, 4));
    // The tempo change triggers a recompute, which picks up the 1/2 note: 4 × 1/2 × 60/60 = 2.0 s.
    EXPECT_FLOAT_EQ (timing.seconds, 2.0f);
}

TEST (NoteDivision, TableEntriesAndFallback)
{
    struct Case
    {
        int index, numerator, denominator;
    } const cases[] = {
        { 0, 24, 1 },
        { 2, 32, 3 },
        { 13, 1, 1 },
        { 19, 1, 4 },
        { 20, 2, 12 },
        { 23, 2, 24 },
        { 26, 2, 48 },
        { 29, 1, 48 },
        { 31, 1, 64 },
        { 32, 1, 96 },
        { -1, 1, 4 },
        { 33, 1, 4 },
        { 1000, 1, 4 },
    };

    // Index 0 ("16/1d") is 16 × 1.5 = 24/1 and index 2 ("16/1t") is 16 × 2/3 = 32/3. Indices below
    // 0 or above 32 fall back to 1/4.
    for (const auto& c : cases)
    {
        int numerator = 0, denominator = 0;
        getNoteDivision (c.index, numerator, denominator);
        EXPECT_EQ (numerator, c.numerator) << c.index;
        EXPECT_EQ (denominator, c.denominator) << c.index;
    }
}

TEST (NoteDivision, DottedAndTripletValuesRelateToTheStraightOnes)
{
    // Every group of three is dotted, straight, triplet.
    for (int straight = 1; straight < 33; straight += 3)
    {
        // Compares the fraction values rather than numerators and denominators, since a triplet
        // such as index 20 is stored as 2/12, not 1/6.
        auto value = [] (int index) {
            int n = 0, d = 0;
            getNoteDivision (index, n, d);
            return (double) n / d;
        };

        // straight runs 1, 4, …, 31 and covers all eleven groups. The entry before each straight
        // one is its dotted form at 1.5×, and the entry after is its triplet at 2/3×.
        EXPECT_DOUBLE_EQ (value (straight - 1), 1.5 * value (straight)) << straight;
        EXPECT_DOUBLE_EQ (value (straight + 1), 2.0 / 3.0 * value (straight)) << straight;
    }
}
