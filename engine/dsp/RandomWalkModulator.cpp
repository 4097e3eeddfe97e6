/*
 * Produces a random control value that draws a new uniform point once per period and glides there
 * linearly. A step counter times each draw in samples from the seconds left, and `getNextValues`
 * fills long draw-free runs through `fillGlide`. Single steps go through `draw` and
 * `nextGlideValue`. `prepare` and `setFrequency` re-time the timer and the ramp length, which both
 * depend on `samplePeriod` and `period`.
 */
#include "RandomWalkModulator.h"

#include <algorithm>
#include <cmath>

RandomWalkModulator::RandomWalkModulator (float startValue)
    : lastDraw (startValue), current (startValue), target (startValue)
{
    // Without a later setRandomSeed, each instance walks its own sequence.
    random.setSeedRandomly();
}

void RandomWalkModulator::prepare (double newSampleRate) noexcept
{
    // Read before samplePeriod changes, since timerNow uses it; the seconds left survive a rate
    // change.
    const auto timer = timerNow();
    sampleRate = (float) newSampleRate;
    samplePeriod = sampleRate > 0.0f ? 1.0 / (double) sampleRate : 0.0;
    startTimer (timer);
    resetGlide (glideSteps());
}

void RandomWalkModulator::setFrequency (float newFrequency) noexcept
{
    if (newFrequency == frequency)
        return;

    frequency = newFrequency;

    if (newFrequency == 0.0f)
        return;

    period = 1.0 / (double) newFrequency;
    // A new frequency can shorten the wait to one new period but never lengthens it.
    startTimer (juce::jmin (timerNow(), period));
    resetGlide (glideSteps());
}

void RandomWalkModulator::getNextValues (float* destination, int numValues) noexcept
{
    if (frequency == 0.0f)
    {
        std::fill (destination, destination + numValues, (float) current);
        return;
    }

    for (int n = 0; n < numValues;)
    {
        // The drawing step does not decrement callsUntilDraw; draw's timer already subtracts that
        // sample.
        if (callsUntilDraw == 0)
        {
            draw();
            destination[n++] = (float) nextGlideValue();
            continue;
        }

        // A run stops just before the next draw, so at most one draw per loop pass goes through
        // the single-step path.
        const auto run = (int) std::min ((std::int64_t) (numValues - n), callsUntilDraw);
        callsUntilDraw -= run;
        stepsSinceTimerStart += run;
        fillGlide (destination + n, run);
        n += run;
    }
}

void RandomWalkModulator::draw() noexcept
{
    const auto timer = timerNow();
    lastDraw = random.nextFloat();
    setGlideTarget (lastDraw);

    // The step that draws also counts down its own sample.
    startTimer ((timer + period) - samplePeriod);
}

void RandomWalkModulator::startTimer (double secondsUntilDraw) noexcept
{
    timerStart = secondsUntilDraw;
    stepsSinceTimerStart = 0;

    // The draw falls due on the first step at which the timer has run down to zero or below.
    if (secondsUntilDraw <= 0.0)
    {
        callsUntilDraw = 0;
        return;
    }

    // Not prepared (the timer never runs down), or a NaN rate (a NaN timer never falls due).
    if (! (samplePeriod > 0.0 && secondsUntilDraw / samplePeriod < (double) neverDue))
    {
        callsUntilDraw = neverDue;
        return;
    }

    // At 48 kHz with 0.5 s left, ceil gives 24000; the two loops correct rounding so the draw
    // lands on the first step whose timer is at or below zero.
    auto steps = (std::int64_t) std::ceil (secondsUntilDraw / samplePeriod);

    while (steps > 0 && secondsUntilDraw - (double) (steps - 1) * samplePeriod <= 0.0)
        --steps;
    while (secondsUntilDraw - (double) steps * samplePeriod > 0.0)
        ++steps;

    callsUntilDraw = steps;
}

void RandomWalkModulator::setGlideTarget (double newTarget) noexcept
{
    if (newTarget == target)
        return;

    target = newTarget;

    if (glideLength <= 0)
    {
        current = newTarget;
        glideCountdown = 0;
        return;
    }

    glideStart = current;
    glideCountdown = glideLength;
    glideStepsDone = 0;
    // From 0.2 to 0.8 in 4 steps the step is 0.15, giving 0.35, 0.5 and 0.65, and the fourth step
    // lands exactly on 0.8.
    glideStep = (target - current) / (double) glideLength;
}

void RandomWalkModulator::resetGlide (int numSteps) noexcept
{
    glideLength = numSteps;
    current = target;
    glideCountdown = 0;
}

void RandomWalkModulator::fillGlide (float* destination, int numValues) noexcept
{
    while (numValues > 0)
    {
        if (glideCountdown <= 0)
        {
            std::fill (destination, destination + numValues, (float) target);
            return;
        }

        // Every step but the glide's last one lies on the line; the last lands on the target.
        const auto onLine = std::min (numValues, glideCountdown - 1);

        if (onLine > 0)
        {
            const auto start = glideStart;
            const auto step = glideStep;
            const auto done = glideStepsDone;

            for (int i = 0; i < onLine; ++i)
                destination[i] = (float) (start + (double) (done + 1 + i) * step);

            glideStepsDone += onLine;
            glideCountdown -= onLine;
            // Recomputed from the segment start rather than accumulated, so it matches what
            // nextGlideValue would have reached.
            current = start + (double) glideStepsDone * step;
            destination += onLine;
            numValues -= onLine;
        }

        if (numValues > 0)
        {
            *destination++ = (float) nextGlideValue();
            --numValues;
        }
    }
}

int RandomWalkModulator::glideSteps() const noexcept
{
    // A 2 s period at 48 kHz gives 96000 steps; frequency 0 leaves period at its last value.
    const auto steps = std::floor (period * (double) sampleRate);

    // A negative or absurd rate must not give a negative or overflowing ramp length.
    if (! (steps > 0.0))
        return 0;

    // Capped at half of int's maximum.
    return (int) juce::jmin (steps, (double) (std::numeric_limits<int>::max() / 2));
}
