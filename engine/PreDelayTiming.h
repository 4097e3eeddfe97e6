#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The pre-delay time of the tempo-synced mode: a note division played at the host's tempo and
    time signature. While not synced nothing here changes; the free time is written to `seconds`
    directly by the processor. */
struct PreDelayTiming
{
    /** Host tempos below this (and tempos that are not numbers) count as this. */
    static constexpr double slowestBpm = 10.0;

    bool synced = false;
    int noteNumerator = 1, noteDenominator = 1;
    double bpm = slowestBpm;
    int timeSigNumerator = 1, timeSigDenominator = 1;
    float seconds = 0.0f;

    /** Takes the tempo and time signature the position carries (when synced) and recomputes
        `seconds` when one of them changed or when forced. */
    void update (bool force, const juce::AudioPlayHead::PositionInfo& position);

    /** Stores the position's tempo and time signature, whether or not synced, without
        recomputing `seconds`. Returns true when a stored value changed. */
    bool takeHostTiming (const juce::AudioPlayHead::PositionInfo& position);

    /** `seconds` from the stored fields. The tempo counts beats of the time-signature
        denominator, so a whole note lasts timeSigDenominator beats. */
    void recompute();
};

/** The fraction of a whole note of note division `index` (0 "16/1d" to 32 "1/64t"); 1/4 for an
    index outside the table. */
void getNoteDivision (int index, int& numerator, int& denominator);
