#include "OnePitchBranchProcessor.h"

#include <cmath>

OnePitchBranchProcessor::OnePitchBranchProcessor()
{
    pitchShifter.setWindowSeconds (grainWindowSeconds);
}

void OnePitchBranchProcessor::prepare (double newSampleRate, int blockSize)
{
    OneBranchProcessor::prepare (newSampleRate, blockSize);
    pitchShifter.prepare (newSampleRate);
}

void OnePitchBranchProcessor::reset()
{
    OneBranchProcessor::reset();
    pitchShifter.reset();
}

void OnePitchBranchProcessor::setWidth (float width)
{
    OneBranchProcessor::setWidth (width);
    pitchShifter.setWidth (width);
}

void OnePitchBranchProcessor::setShift (float semitones, bool reverse)
{
    const auto ratio = std::pow (2.0f, semitones / 12.0f);
    pitchShifter.setRatio (reverse ? -ratio : ratio);
}
