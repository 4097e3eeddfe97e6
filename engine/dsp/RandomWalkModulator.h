#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A slowly gliding random control value in [0, 1).

    Once per period (1 / frequency) it draws a new uniform random point and glides there linearly
    over one period, giving a piecewise-linear random walk. Frequency 0 stops it where it is.
    The random sequence and the glide persist across the owner's reset; `prepare` only re-times
    the glide.

    The glide and the timer accumulate in double precision: at the slowest rates a segment lasts
    millions of samples, and a single-precision step would fall below the resolution of the
    value (the glide stalls) while the timer's rounding drifts the segments by tens of seconds. */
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
            return (float) value.getCurrentValue();

        if (timer <= 0.0)
        {
            lastDraw = random.nextFloat();
            value.setTargetValue (lastDraw);
            timer += period;
        }

        timer -= samplePeriod;
        return (float) value.getNextValue();
    }

    float getFrequency() const noexcept  { return frequency; }
    float getLastDraw() const noexcept   { return lastDraw; }

private:
    int glideSteps() const noexcept;

    float sampleRate = 0.0f;
    double samplePeriod = 0.0;   // seconds
    float frequency = 0.0f;
    double period = 0.0;         // seconds
    float lastDraw;
    double timer = 0.0;          // seconds until the next draw
    juce::Random random;
    juce::LinearSmoothedValue<double> value;
};
