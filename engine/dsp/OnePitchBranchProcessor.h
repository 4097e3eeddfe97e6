#pragma once

#include "OneBranchProcessor.h"

/** A pitch-shift branch: the branch loop around the grain pitch shifter, transposing by an
    interval in semitones (backwards grains when reversed). Plays at the original pitch until the
    first setShift. */
class OnePitchBranchProcessor final : public OneBranchProcessor
{
public:
    /** Transposes by the interval; running grains keep their speed until they restart. */
    void setShift (float semitones, bool reverse) override;

    void processSample (float& left, float& right) noexcept override
    {
        grains.processSample (left, right);
    }

private:
    void processLoop (float* left, float* right, int numSamples) noexcept override
    {
        runLoop (*this, left, right, numSamples);
    }
};
