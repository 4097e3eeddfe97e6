#pragma once

#include "SimdLanes.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Two biquads with one set of coefficients, one for each channel of a stereo pair, stepping
    together as two vector lanes.

    Each lane does the framework's single-sample IIR step (the same coefficients, state update
    and snapping of results within ±1e-8, and NaN, to zero), so a lane gives exactly what a
    `juce::IIRFilter` with those coefficients gives for that channel. No lock: the owner's thread
    alone changes and runs it. */
class StereoIIRFilter
{
public:
    /** Lanes 0 and 1 carry the left and right channel; lanes 2 and 3 carry nothing of meaning. */
    using Lanes = simd::Float4;

    void setCoefficients (const juce::IIRCoefficients& newCoefficients) noexcept
    {
        const auto* c = newCoefficients.coefficients;
        for (int i = 0; i < 5; ++i)
            coefficients[i] = Lanes (c[i]);
    }

    /** Takes another filter's coefficients, keeping this one's state. */
    void copyCoefficientsFrom (const StereoIIRFilter& other) noexcept
    {
        for (int i = 0; i < 5; ++i)
            coefficients[i] = other.coefficients[i];
    }

    void reset() noexcept
    {
        v1 = v2 = Lanes();
    }

    Lanes processSample (Lanes in) noexcept
    {
        auto out = coefficients[0] * in + v1;

        out = simd::keepWhere (out, simd::abs (out) > Lanes (snapLimit));

        v1 = coefficients[1] * in - coefficients[3] * out + v2;
        v2 = coefficients[2] * in - coefficients[4] * out;

        return out;
    }

private:
    static constexpr float snapLimit = 1.0e-8f;

    Lanes coefficients[5];
    Lanes v1, v2;
};
