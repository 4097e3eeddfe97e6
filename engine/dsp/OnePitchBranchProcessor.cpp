/*
 * Converts semitones to a speed ratio (12 semitones gives 2), negated when reversed.
 */
#include "OnePitchBranchProcessor.h"

#include <cmath>

void OnePitchBranchProcessor::setShift (float semitones, bool reverse)
{
    const auto ratio = std::pow (2.0f, semitones / 12.0f);
    grains.setRatio (reverse ? -ratio : ratio);
}
