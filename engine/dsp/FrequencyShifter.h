#pragma once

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
        const auto input = (double) x;
        auto a = input;
        auto b = input;

        for (int k = 0; k < numSections; ++k)
        {
            const auto wa = a - coefficientsA[(size_t) k] * statesA[(size_t) k];
            a = coefficientsA[(size_t) k] * wa + statesA[(size_t) k];
            statesA[(size_t) k] = wa;

            const auto wb = b - coefficientsB[(size_t) k] * statesB[(size_t) k];
            b = coefficientsB[(size_t) k] * wb + statesB[(size_t) k];
            statesB[(size_t) k] = wb;
        }

        const auto y = (float) a * cosine.getNextValue() + (float) b * sine.getNextValue();
        return lowPass.processSingleSampleRaw (highPass.processSingleSampleRaw (y));
    }

private:
    float sampleRate = 0.0f;
    float coefficientRate = 0.0f;
    std::array<double, numSections> coefficientsA {}, coefficientsB {};
    std::array<double, numSections> statesA {}, statesB {};
    TableOscillator sine { 0.0f };
    TableOscillator cosine { cosineStartPhase };
    float shiftHz = 0.0f;
    juce::IIRFilter highPass, lowPass;
};
