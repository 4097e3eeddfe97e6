/*
 * Prepare and reset run the base branch first, then the shifter; setShift splits its setting
 * between grains and shifter.
 */
#include "OneFreqShiftBranchProcessor.h"

OneFreqShiftBranchProcessor::OneFreqShiftBranchProcessor()
{
    grains.setRatio (1.0f);
}

void OneFreqShiftBranchProcessor::prepare (double newSampleRate, int blockSize)
{
    OneBranchProcessor::prepare (newSampleRate, blockSize);
    shifter.prepare (newSampleRate, blockSize);
}

void OneFreqShiftBranchProcessor::reset()
{
    OneBranchProcessor::reset();
    shifter.reset();
}

void OneFreqShiftBranchProcessor::setShift (float hertz, bool reverse)
{
    // The grains stay at unity speed, and reverse only flips its sign; the hertz go to the shifter
    // alone.
    grains.setRatio (reverse ? -1.0f : 1.0f);
    shifter.setShift (hertz);
}
