/*
 * Works out the synced pre-delay length in seconds from a whole-note fraction, the host tempo and
 * the time-signature denominator. update first stores what the play head reports and then
 * recomputes, but only while synced, and only on a change or when forced. getNoteDivision turns a
 * division index into the whole-note fraction that recompute reads from noteNumerator and
 * noteDenominator.
 */
#include "PreDelayTiming.h"

#include "Parameters.h"

#include <cmath>

namespace
{
double limitTempo (double hostBpm)
{
    // A NaN tempo and anything under 10 BPM both become 10; 120 stays 120.
    return std::isnan (hostBpm) ? PreDelayTiming::slowestBpm : juce::jmax (hostBpm, PreDelayTiming::slowestBpm);
}

bool store (int& field, int value)
{
    // Reports whether the field changed, so takeHostTiming returns true only on a real change.
    if (field == value)
        return false;

    field = value;
    return true;
}
} // namespace

bool PreDelayTiming::takeHostTiming (const juce::AudioPlayHead::PositionInfo& position)
{
    auto changed = false;

    if (const auto signature = position.getTimeSignature())
    {
        // A numerator or denominator of 0 or below is stored as 1, which keeps the product in
        // recompute positive.
        changed |= store (timeSigNumerator, juce::jmax (1, signature->numerator));
        changed |= store (timeSigDenominator, juce::jmax (1, signature->denominator));
    }

    if (const auto hostBpm = position.getBpm())
    {
        const auto b = limitTempo (*hostBpm);

        // The comparison is exact, so even a tiny tempo change counts as changed.
        if (b != bpm)
        {
            bpm = b;
            changed = true;
        }
    }

    return changed;
}

void PreDelayTiming::update (bool force, const juce::AudioPlayHead::PositionInfo& position)
{
    if (! synced)
        return;

    // takeHostTiming is called before force is tested, so the host timing is stored even on a
    // forced update; with the operands swapped, the short-circuit would skip it.
    if (takeHostTiming (position) || force)
        recompute();
}

void PreDelayTiming::recompute()
{
    // 64-bit product: a host may report any time-signature denominator.
    const auto wholeNoteBeats = (float) ((juce::int64) timeSigDenominator * noteNumerator);
    // Example: a 1/4 note (1, 4) in 6/8 at 120 BPM gives 8 × 1 / 4 = 2 beats × 0.5 s = 1 s; in 4/4
    // it gives 4 / 4 = 1 beat = 0.5 s.
    seconds = wholeNoteBeats / (float) juce::jmax (noteDenominator, 1) * (60.0f / (float) juce::jmax (bpm, 1.0));
}

void getNoteDivision (int index, int& numerator, int& denominator)
{
    struct Fraction
    {
        int numerator, denominator;
    };

    // Dotted values are 1.5 times, triplets 2/3 of the straight value, stored unreduced.
    static constexpr Fraction divisions[numNoteDivisions] = {
        { 24, 1 }, { 16, 1 }, { 32, 3 }, // 16/1d 16/1 16/1t
        { 12, 1 },
        { 8, 1 },
        { 16, 3 }, // 8/1d  8/1  8/1t
        { 6, 1 },
        { 4, 1 },
        { 8, 3 }, // 4/1d  4/1  4/1t
        { 3, 1 },
        { 2, 1 },
        { 4, 3 }, // 2/1d  2/1  2/1t
        { 3, 2 },
        { 1, 1 },
        { 2, 3 }, // 1/1d  1/1  1/1t
        { 3, 4 },
        { 1, 2 },
        { 1, 3 }, // 1/2d  1/2  1/2t
        { 3, 8 },
        { 1, 4 },
        { 2, 12 }, // 1/4d  1/4  1/4t
        { 3, 16 },
        { 1, 8 },
        { 2, 24 }, // 1/8d  1/8  1/8t
        { 3, 32 },
        { 1, 16 },
        { 2, 48 }, // 1/16d 1/16 1/16t
        { 3, 64 },
        { 1, 32 },
        { 1, 48 }, // 1/32d 1/32 1/32t
        { 3, 128 },
        { 1, 64 },
        { 1, 96 }, // 1/64d 1/64 1/64t
    };

    constexpr int quarterNote = 19;
    // An index outside 0..32, such as -1 or 40, falls back to index 19, which is {1, 4}.
    const auto& division = divisions[juce::isPositiveAndBelow (index, numNoteDivisions) ? index : quarterNote];
    numerator = division.numerator;
    denominator = division.denominator;
}
