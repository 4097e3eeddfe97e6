#pragma once

#include "InlineIIRFilter.h"
#include "TableOscillator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Single-sideband frequency shifter for one channel: moves every frequency of the signal by the
    same number of hertz (negative shifts move down).

    Two chains of six first-order all-pass sections split the signal into a pair whose phases
    differ by about 90 degrees across the audio band; multiplying them by a cosine and a sine
    carrier and adding cancels one sideband. The chains run in double precision because their
    lowest poles sit a few hertz above DC, where single precision loses the quadrature. */
class FrequencyShifter
{
public:
    static constexpr int numSections = 6;
    /** Pole frequencies of the two chains, in units of 15 Hz. */
    static constexpr std::array<double, numSections> polesA { 0.3609, 2.7412, 11.1573, 44.7581, 179.6242, 798.4578 };
    static constexpr std::array<double, numSections> polesB { 1.2524, 5.5671, 22.3423, 89.6271, 364.7914, 2770.1114 };
    static constexpr double poleScaleHz = 15.0;
    static constexpr double highPassHz = 40.0;
    /** The output low-pass sits this far below half the sample rate. */
    static constexpr double lowPassMarginHz = 100.0;
    static constexpr float cosineStartPhase = 0.25f;
    static constexpr float maximumShiftHz = 100000.0f;

    FrequencyShifter();

    /** Computes the chain coefficients and filters for the rate (when it changed) and resets. */
    void prepare (double sampleRate, int blockSize);

    /** Clears the chains and filters and restarts the carrier at sine 0, cosine 1. */
    void reset() noexcept;

    /** Shift in hertz; kept across prepare and reset. Non-finite values are ignored. */
    void setShift (float hertz) noexcept;
    float getShift() const noexcept { return shiftHz; }

    float processSample (float x) noexcept
    {
        // Both chains step together: lane 0 is chain A, lane 1 chain B.
        ChainPair signal { (double) x, (double) x };

        // Section k: w = in - c s; out = c w + s; s := w. Written as out = c in + (1 - c^2) s,
        // the signal passes each section through one multiply and one add, which keeps the
        // chain's latency (the branch loop waits for it every sample) short.
        for (int k = 0; k < numSections; ++k)
        {
            const auto in = signal;
            signal = coefficients[k] * in + complements[k] * states[k];
            states[k] = in - coefficients[k] * states[k];
        }

        const auto y = (float) signal[0] * cosine.getNextValue() + (float) signal[1] * sine.getNextValue();
        return lowPass.processSample (highPass.processSample (y));
    }

private:
    float sampleRate = 0.0f;
    float coefficientRate = 0.0f;
    // A pair of doubles that the compiler keeps in one vector register where it can.
    using ChainPair = double __attribute__ ((vector_size (2 * sizeof (double))));

    ChainPair coefficients[numSections] {};
    ChainPair complements[numSections] {};   // 1 - coefficient^2
    ChainPair states[numSections] {};
    TableOscillator sine { 0.0f };
    TableOscillator cosine { cosineStartPhase };
    float shiftHz = 0.0f;
    InlineIIRFilter highPass, lowPass;
};
