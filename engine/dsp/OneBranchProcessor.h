#pragma once

#include "DiffusionTank.h"
#include "InlineIIRFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cmath>

/** One shifting branch of the reverb: a recirculating loop around a shifter.

    Every sample the input is mixed with the loop's last state and shifted; a third of the shifted
    signal is blended with the unshifted one and sent through the branch's own tank to the output,
    while the shifted signal itself is compressed, saturated and band-limited into the next
    sample's loop state. With feedback each pass through the loop shifts again, so the shift
    accumulates into a ladder of partials. The derived classes provide the shifter. */
class OneBranchProcessor
{
public:
    static constexpr double feedbackRampSeconds = (double) 0.05f;
    static constexpr float defaultShiftMix = 0.33f;

    static constexpr float compressorThreshold = 0.50118723f;   // -6 dB
    static constexpr float compressorRatio = 2.0f;
    static constexpr float attackMs = 10.0f;
    static constexpr float releaseMs = 100.0f;

    static constexpr double loopHighPassHz = 100.0;
    static constexpr double loopLowPassHz = 15000.0;
    static constexpr double loopFilterQ = 0.707;
    /** Keeps the loop's low-pass below half the sample rate at rates under 33.3 kHz. */
    static constexpr double loopLowPassMaximumNyquistShare = 0.45;

    OneBranchProcessor();
    virtual ~OneBranchProcessor();

    /** Sets the ramps, compressor timing and loop filters for the rate, prepares the tank and
        resets. Allocates. */
    virtual void prepare (double sampleRate, int blockSize);

    /** Clears the loop, the compressor, the loop filters and the tank. */
    virtual void reset();

    /** Stereo width of the branch's output. */
    virtual void setWidth (float width);

    /** The shift: semitones for the pitch branches, hertz for the frequency-shift branch. */
    virtual void setShift (float amount, bool reverse) = 0;

    /** Shifts one stereo sample in place. */
    virtual void processSample (float& left, float& right) = 0;

    /** Runs the loop over the buffer's first two channels in place. */
    void process (juce::AudioBuffer<float>& buffer);

    /** Loop feedback, 0 to 1; 50 ms ramp. */
    juce::LinearSmoothedValue<float> feedback { 0.0f };
    /** Share of the shifted signal in the output blend; 50 ms ramp. */
    juce::LinearSmoothedValue<float> shiftMix { defaultShiftMix };
    /** The branch's tank on the output path. */
    DiffusionTank tank;

protected:
    /** The per-sample loop, with the shifter of the concrete branch bound at compile time. */
    template <typename Branch>
    void runLoop (Branch& branch, float* left, float* right, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            auto x0 = left[i];
            auto x1 = right[i];

            const auto f = juce::jmax (0.0f, feedback.getNextValue());
            const auto normalise = 1.0f / (f + 1.0f);
            x0 = (f * loopState[0] + x0) * normalise;
            x1 = (f * loopState[1] + x1) * normalise;

            loopState[0] = x0;
            loopState[1] = x1;
            branch.Branch::processSample (loopState[0], loopState[1]);

            const auto m = shiftMix.getNextValue();
            x0 = m * loopState[0] + (1.0f - m) * x0;
            x1 = m * loopState[1] + (1.0f - m) * x1;

            tank.processSample (x0, x1);
            left[i] = x0;
            right[i] = x1;

            shapeLoop();
        }
    }

private:
    /** Lets the concrete branch run runLoop with its own shifter; called once per block. */
    virtual void processLoop (float* left, float* right, int numSamples) noexcept = 0;

    void shapeLoop() noexcept
    {
        // Stereo-linked peak compressor: both channels see the same peak, so one envelope serves
        // both. Above the threshold a 2:1 ratio makes the gain the inverse square root of the
        // envelope's excess.
        static_assert (compressorRatio == 2.0f, "the gain law below assumes a 2:1 ratio");

        loopState[0] = limitLoopSample (loopState[0]);
        loopState[1] = limitLoopSample (loopState[1]);

        const auto peak = juce::jmax (std::abs (loopState[0]), std::abs (loopState[1]));
        const auto coefficient = peak >= envelope ? attackCoefficient : releaseCoefficient;
        envelope = peak + coefficient * (envelope - peak);

        if (envelope > compressorThreshold)
        {
            const auto gain = std::sqrt (compressorThreshold / envelope);
            loopState[0] *= gain;
            loopState[1] *= gain;
        }

        for (size_t c = 0; c < 2; ++c)
            loopState[c] = loopLowPass[c].processSample (loopHighPass[c].processSample (saturate (loopState[c])));
    }

    /** A non-finite sample would circulate for ever and the saturator's polynomials overflow far
        above any audio level, so the loop drops the one and limits the other. */
    static float limitLoopSample (float s) noexcept
    {
        if (std::abs (s) <= maximumLoopLevel)
            return s;

        return s > 0.0f ? maximumLoopLevel : (s < 0.0f ? -maximumLoopLevel : 0.0f);
    }

    /** A [7/6] Padé approximant of tanh with a make-up gain that undoes the threshold. */
    static float saturate (float s) noexcept
    {
        const auto q = s * s;
        const auto numerator = s * (135135.0f + q * (17325.0f + q * (378.0f + q)));
        const auto denominator = 135135.0f + q * (62370.0f + q * (3150.0f + 28.0f * q));
        return makeUpGain * numerator / denominator;
    }

    static constexpr float makeUpGain = 1.0f / compressorThreshold;
    static constexpr float maximumLoopLevel = 1.0e4f;

    std::array<float, 2> loopState {};
    float envelope = 0.0f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float sampleRate = 0.0f;
    std::array<InlineIIRFilter, 2> loopHighPass, loopLowPass;
};
