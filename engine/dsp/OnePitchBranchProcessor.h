#pragma once

#include "OneBranchProcessor.h"
#include "PitchShiftEngine.h"

/** A pitch-shift branch: the branch loop around the grain pitch shifter, transposing by an
    interval in semitones (backwards grains when reversed). Plays at the original pitch until the
    first setShift. */
class OnePitchBranchProcessor final : public OneBranchProcessor
{
public:
    static constexpr float grainWindowSeconds = 1.5f;

    OnePitchBranchProcessor();

    void prepare (double sampleRate, int blockSize) override;
    void reset() override;
    void setWidth (float width) override;

    /** Transposes by the interval; running grains keep their speed until they restart. */
    void setShift (float semitones, bool reverse) override;

    void processSample (float& left, float& right) noexcept override
    {
        pitchShifter.processSample (left, right);
    }

    /** Seed of the grain start lags, for reproducible output. */
    void setRandomSeed (juce::int64 seed) noexcept { pitchShifter.setRandomSeed (seed); }

    const PitchShiftEngine& getPitchShifter() const noexcept { return pitchShifter; }

private:
    void processLoop (float* left, float* right, int numSamples) noexcept override
    {
        runLoop (*this, left, right, numSamples);
    }

    PitchShiftEngine pitchShifter;
};
