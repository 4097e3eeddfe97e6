#include "AllPassDiffuser.h"

#include <juce_core/juce_core.h>

#include <cmath>

AllPassDiffuser::AllPassDiffuser()
{
    for (size_t i = 0; i < modulators.size(); ++i)
        modulators[i].setRandomSeed (firstModulatorSeed + (juce::int64) i);

    grow();
    setDelays();
    setGains();
}

void AllPassDiffuser::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    scale = sampleRate / referenceSampleRate;
    updateScaledSize();
    grow();

    for (auto& m : modulators)
        m.prepare ((float) sampleRate);

    setDelays();
    setGains();
}

void AllPassDiffuser::grow()
{
    for (size_t i = 0; i < (size_t) numStages; ++i)
    {
        stages[i].growTo ((int) std::ceil (baseDelaysLeft[i] * scale), (int) std::ceil (baseDelaysRight[i] * scale));
    }

    clear();
}

void AllPassDiffuser::clear() noexcept
{
    for (auto& stage : stages)
        stage.clear();
}

void AllPassDiffuser::setDiffusion (float newDiffusion) noexcept
{
    diffusion = newDiffusion;
    setGains();
}

void AllPassDiffuser::setGains() noexcept
{
    stages[0].setGain (firstStageGain);

    for (size_t i = 1; i < (size_t) numStages; ++i)
    {
        const auto sign = (i & 1) != 0 ? -1.0f : 1.0f;
        const auto g = juce::jlimit (-1.0f, 1.0f, sign * diffusion * maxDiffusionGain);
        stages[i].setGain (g);
    }
}

void AllPassDiffuser::setModRate (float newRate) noexcept
{
    for (auto& m : modulators)
        m.setFrequency (newRate);

    modulatorsRunning = newRate != 0.0f;
}
