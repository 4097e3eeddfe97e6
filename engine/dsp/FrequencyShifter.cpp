#include "FrequencyShifter.h"

#include <algorithm>
#include <cmath>

FrequencyShifter::FrequencyShifter() = default;

void FrequencyShifter::prepare (double newSampleRate, int)
{
    const auto rate = (float) newSampleRate;

    if (rate != coefficientRate)
    {
        coefficientRate = rate;
        // Bilinear mapping of each pole: the section's phase passes -90 degrees near 15 Hz x pole.
        const auto g = poleScaleHz * juce::MathConstants<double>::pi / rate;
        for (size_t k = 0; k < (size_t) numSections; ++k)
        {
            const auto a = (g * polesA[k] - 1.0) / (g * polesA[k] + 1.0);
            const auto b = (g * polesB[k] - 1.0) / (g * polesB[k] + 1.0);
            coefficients[k] = ChainPair { a, b };
            complements[k] = 1.0 - coefficients[k] * coefficients[k];
        }
    }

    if (rate != sampleRate)
    {
        sampleRate = rate;
        for (auto* oscillator : { &sine, &cosine })
        {
            oscillator->setSampleRate (rate);
            oscillator->restart();
            oscillator->setFrequency (shiftHz);
        }

        highPass.setCoefficients (juce::IIRCoefficients::makeHighPass (rate, highPassHz));
        lowPass.setCoefficients (juce::IIRCoefficients::makeLowPass (rate, rate * 0.5 - lowPassMarginHz));
    }

    reset();
}

void FrequencyShifter::reset() noexcept
{
    for (auto* states : { leftStates, rightStates })
        std::fill (states, states + numSections, ChainPair {});
    highPass.reset();
    lowPass.reset();
    sine.restart();
    cosine.restart();
    holdCarrierWhileStanding();
}

void FrequencyShifter::setShift (float hertz) noexcept
{
    if (! std::isfinite (hertz))
        return;

    // Far beyond any audio rate the carrier's phase step would wrap many times per sample.
    hertz = juce::jlimit (-maximumShiftHz, maximumShiftHz, hertz);
    if (hertz == shiftHz)
        return;

    shiftHz = hertz;
    sine.setFrequency (hertz);
    cosine.setFrequency (hertz);
    holdCarrierWhileStanding();
}

void FrequencyShifter::holdCarrierWhileStanding() noexcept
{
    // Without a phase step, reading the oscillators leaves them where they are.
    carrierStands = shiftHz == 0.0f;

    if (carrierStands)
    {
        standingSine = sine.getNextValue();
        standingCosine = cosine.getNextValue();
    }
}
