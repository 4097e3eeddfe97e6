#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** The framework's IIR filter with its single-sample step visible to the compiler.

    `juce::IIRFilter::processSingleSampleRaw` lives in the framework's compiled code, so every
    sample of a per-sample loop pays a call for it. `processSample` is the same arithmetic (the
    same coefficients, state and snapping of tiny results to zero) inline. Like the raw step it
    takes no lock: call it only from the thread that owns the filter. Coefficient changes and
    resets keep the framework's locking. */
class InlineIIRFilter : public juce::IIRFilter
{
public:
    float processSample (float in) noexcept
    {
        const auto* c = coefficients.coefficients;
        auto out = c[0] * in + v1;

        // The framework's snapping of results within ±1e-8 (and NaN) to zero, written as a
        // select: its two-sided branch follows the sign of the signal and mispredicts half the time.
        out = std::abs (out) > snapLimit ? out : 0.0f;

        v1 = c[1] * in - c[3] * out + v2;
        v2 = c[2] * in - c[4] * out;

        return out;
    }

private:
    static constexpr float snapLimit = 1.0e-8f;
};
