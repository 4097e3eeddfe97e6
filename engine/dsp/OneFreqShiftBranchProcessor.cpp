#include "OneFreqShiftBranchProcessor.h"

OneFreqShiftBranchProcessor::OneFreqShiftBranchProcessor()
{
    grains.setWindowSeconds (grainWindowSeconds);
    grains.setRatio (1.0f);
}

void OneFreqShiftBranchProcessor::prepare (double newSampleRate, int blockSize)
{
    OneBranchProcessor::prepare (newSampleRate, blockSize);
    grains.prepare (newSampleRate);
    shifter.prepare (newSampleRate, blockSize);
}

void OneFreqShiftBranchProcessor::reset()
{
    OneBranchProcessor::reset();
    grains.reset();
    shifter.reset();
}

void OneFreqShiftBranchProcessor::setWidth (float width)
{
    OneBranchProcessor::setWidth (width);
    grains.setWidth (width);
}

void OneFreqShiftBranchProcessor::setShift (float hertz, bool reverse)
{
    grains.setRatio (reverse ? -1.0f : 1.0f);
    shifter.setShift (hertz);
}
