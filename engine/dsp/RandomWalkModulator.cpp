#include "RandomWalkModulator.h"

#include <cmath>

RandomWalkModulator::RandomWalkModulator (float startValue)
    : lastDraw (startValue), value (startValue)
{
    random.setSeedRandomly();
    value.reset (0);
}

void RandomWalkModulator::prepare (double newSampleRate) noexcept
{
    sampleRate = (float) newSampleRate;
    samplePeriod = sampleRate > 0.0f ? 1.0 / (double) sampleRate : 0.0;
    value.reset (glideSteps());
}

void RandomWalkModulator::setFrequency (float newFrequency) noexcept
{
    if (newFrequency == frequency)
        return;

    frequency = newFrequency;

    if (newFrequency == 0.0f)
        return;

    period = 1.0 / (double) newFrequency;
    timer = juce::jmin (timer, period);
    value.reset (glideSteps());
}

int RandomWalkModulator::glideSteps() const noexcept
{
    const auto steps = std::floor (period * (double) sampleRate);

    // A negative or absurd rate must not give a negative or overflowing ramp length.
    if (! (steps > 0.0))
        return 0;

    return (int) juce::jmin (steps, (double) (std::numeric_limits<int>::max() / 2));
}
