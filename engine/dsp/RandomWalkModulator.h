#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A slowly gliding random control value in [0, 1).

    Once per period (1 / frequency) it draws a new uniform random point and glides there linearly
    over one period, giving a piecewise-linear random walk. Frequency 0 stops it where it is.
    The random sequence and the glide persist across the owner's reset; `prepare` only re-times
    the glide. */
class RandomWalkModulator
{
public:
    explicit RandomWalkModulator (float startValue = 0.0f);

    void prepare (double newSampleRate) noexcept;

    /** Starts the random sequence from this seed: two modulators with the same seed walk alike. */
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    /** New random targets per second; 0 stops the modulator at its current value. */
    void setFrequency (float newFrequency) noexcept;

    float getNextValue() noexcept
    {
        if (frequency == 0.0f)
            return value.getCurrentValue();

        if (timer <= 0.0f)
        {
            lastDraw = random.nextFloat();
            value.setTargetValue (lastDraw);
            timer += period;
        }

        timer -= samplePeriod;
        return value.getNextValue();
    }

    float getFrequency() const noexcept  { return frequency; }
    float getLastDraw() const noexcept   { return lastDraw; }

private:
    int glideSteps() const noexcept;

    float sampleRate = 0.0f;
    float samplePeriod = 0.0f;
    float frequency = 0.0f;
    float period = 0.0f;
    float lastDraw;
    float timer = 0.0f;
    juce::Random random;
    juce::LinearSmoothedValue<float> value;
};
