#pragma once

#include "FrequencyShifter.h"
#include "OneBranchProcessor.h"

#include <array>

/** The frequency-shift branch: the branch loop around a single-sideband shifter on each channel,
    which moves every frequency by the same number of hertz. A grain engine at unity speed sits in
    front of the shifter so that the reverse switch can play the signal backwards in grains. */
class OneFreqShiftBranchProcessor final : public OneBranchProcessor
{
public:
    OneFreqShiftBranchProcessor();

    void prepare (double sampleRate, int blockSize) override;
    void reset() override;

    /** Shift in hertz (negative shifts down); reverse plays backward grains. */
    void setShift (float hertz, bool reverse) override;

    void processSample (float& left, float& right) noexcept override
    {
        grains.processSample (left, right);
        shifter.processSample (left, right);
    }

private:
    void processLoop (float* left, float* right, int numSamples) noexcept override
    {
        runLoop (*this, left, right, numSamples);
    }

    FrequencyShifter shifter;
};
