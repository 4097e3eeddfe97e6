#pragma once

#include "StereoIIRFilter.h"
#include "TableOscillator.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Single-sideband frequency shifter for a stereo pair: moves every frequency of each channel by
    the same number of hertz (negative shifts move down).

    For each channel, two chains of six first-order all-pass sections split the signal into a
    pair whose phases differ by about 90 degrees across the audio band; multiplying them by a
    cosine and a sine carrier and adding cancels one sideband. The chains run in double precision
    because their lowest poles sit a few hertz above DC, where single precision loses the
    quadrature. Both channels always shift by the same frequency from the same restart, so they
    share one carrier; everything else (chains, filters) is per channel, stepped together in
    vector lanes. */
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

    /** Shifts one stereo sample in place. */
    void processSample (float& left, float& right) noexcept
    {
        // Each channel's two chains step together: lane 0 is chain A, lane 1 chain B.
        //
        // Section k: w = in - c s; out = c w + s; s := w. Written as out = c in + (1 - c^2) s,
        // the signal passes each section through one multiply and one add, which keeps the
        // chain's latency (the branch loop waits for it every sample) short.
        ChainPair leftSignal { (double) left, (double) left };
        ChainPair rightSignal { (double) right, (double) right };

        for (int k = 0; k < numSections; ++k)
        {
            const auto inLeft = leftSignal;
            const auto inRight = rightSignal;
            leftSignal = coefficients[k] * inLeft + complements[k] * leftStates[k];
            rightSignal = coefficients[k] * inRight + complements[k] * rightStates[k];
            leftStates[k] = inLeft - coefficients[k] * leftStates[k];
            rightStates[k] = inRight - coefficients[k] * rightStates[k];
        }

        const auto c = carrierStands ? standingCosine : cosine.getNextValue();
        const auto s = carrierStands ? standingSine : sine.getNextValue();
        const StereoIIRFilter::Lanes chainA { (float) leftSignal.get<0>(), (float) rightSignal.get<0>(), 0.0f, 0.0f };
        const StereoIIRFilter::Lanes chainB { (float) leftSignal.get<1>(), (float) rightSignal.get<1>(), 0.0f, 0.0f };
        const auto y = lowPass.processSample (highPass.processSample (chainA * c + chainB * s));

        left = y.get<0>();
        right = y.get<1>();
    }

private:
    float sampleRate = 0.0f;
    float coefficientRate = 0.0f;
    // A pair of doubles that stays in one vector register.
    using ChainPair = simd::Double2;

    ChainPair coefficients[numSections];
    ChainPair complements[numSections]; // 1 - coefficient^2
    ChainPair leftStates[numSections], rightStates[numSections];
    TableOscillator sine { 0.0f };
    TableOscillator cosine { cosineStartPhase };
    float shiftHz = 0.0f;
    StereoIIRFilter highPass, lowPass;

    /** At 0 Hz the carrier stands at whatever phase it had: its values are read once. */
    void holdCarrierWhileStanding() noexcept;
    bool carrierStands = false;
    float standingSine = 0.0f, standingCosine = 1.0f;
};
