#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstdint>

/** A slowly gliding random control value in [0, 1).

    Once per period (1 / frequency) it draws a new uniform random point and glides there linearly
    over one period, giving a piecewise-linear random walk. Frequency 0 stops it where it is.
    The random sequence and the glide persist across the owner's reset; `prepare` only re-times
    the glide.

    The glide and the timer work in double precision: at the slowest rates a segment lasts
    millions of samples, and a single-precision step would fall below the resolution of the
    value (the glide stalls) while the timer's rounding drifts the segments by tens of seconds.
    Both are counted from the start of their segment (value = start + steps × step, timer =
    start - steps × sample period) rather than accumulated sample by sample, so a stretch of
    values costs no more than a multiply-add each and can be produced in one go. */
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
            return (float) current;

        if (callsUntilDraw == 0)
        {
            draw();
        }
        else
        {
            --callsUntilDraw;
            ++stepsSinceTimerStart;
        }

        return (float) nextGlideValue();
    }

    /** The next numValues values, exactly as that many calls of getNextValue would give them. */
    void getNextValues (float* destination, int numValues) noexcept;

    /** How many next steps lie on one straight stretch of the walk (no draw, no end of a glide
        among them): their values change monotonically, one step size at a time. */
    std::int64_t getStepsOnLine() const noexcept
    {
        if (frequency == 0.0f)
            return neverDue;

        return glideCountdown > 0 ? std::min (callsUntilDraw, (std::int64_t) glideCountdown - 1) : callsUntilDraw;
    }

    /** The value that the steps-th next call of getNextValue will return; steps from 1 up to
        getStepsOnLine(). Changes nothing. */
    float peekValueOnLine (std::int64_t steps) const noexcept
    {
        if (frequency == 0.0f)
            return (float) current;

        return glideCountdown > 0 ? (float) (glideStart + (double) (glideStepsDone + steps) * glideStep) : (float) target;
    }

    /** Steps as far as that many calls of getNextValue would, for up to getStepsOnLine() steps. */
    void skipOnLine (std::int64_t steps) noexcept
    {
        if (frequency == 0.0f || steps <= 0)
            return;

        callsUntilDraw -= steps;
        stepsSinceTimerStart += steps;

        if (glideCountdown > 0)
        {
            glideCountdown -= (int) steps;
            glideStepsDone += (int) steps;
            current = glideStart + (double) glideStepsDone * glideStep;
        }
    }

    float getFrequency() const noexcept { return frequency; }
    float getLastDraw() const noexcept { return lastDraw; }

    /** Further than any session runs (about 6000 years at 48 kHz): "not before the end of time". */
    static constexpr std::int64_t neverDue = (std::int64_t) 1 << 53;

private:
    void draw() noexcept;
    void startTimer (double secondsUntilDraw) noexcept;
    double timerNow() const noexcept { return timerStart - (double) stepsSinceTimerStart * samplePeriod; }

    void setGlideTarget (double newTarget) noexcept;
    void resetGlide (int numSteps) noexcept;
    void fillGlide (float* destination, int numValues) noexcept;
    int glideSteps() const noexcept;

    double nextGlideValue() noexcept
    {
        if (glideCountdown <= 0)
            return target;

        --glideCountdown;
        ++glideStepsDone;
        current = glideCountdown > 0 ? glideStart + (double) glideStepsDone * glideStep : target;
        return current;
    }

    float sampleRate = 0.0f;
    double samplePeriod = 0.0; // seconds
    float frequency = 0.0f;
    double period = 0.0; // seconds
    float lastDraw;
    juce::Random random;

    // Timer: seconds until the next draw were timerStart when stepsSinceTimerStart was 0; the
    // draw falls due after callsUntilDraw further steps.
    double timerStart = 0.0;
    std::int64_t stepsSinceTimerStart = 0;
    std::int64_t callsUntilDraw = 0;

    // Glide from glideStart toward target in glideLength steps (a linear ramp that lands exactly
    // on its target and ignores a target it already has).
    double current, target;
    double glideStart = 0.0, glideStep = 0.0;
    int glideLength = 0;
    int glideCountdown = 0;
    int glideStepsDone = 0;
};
