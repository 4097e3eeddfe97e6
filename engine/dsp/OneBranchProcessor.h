#pragma once

#include "DiffusionTank.h"
#include "PitchShiftEngine.h"
#include "StereoIIRFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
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

    static constexpr float compressorThreshold = 0.50118723f; // -6 dB
    static constexpr float compressorRatio = 2.0f;
    static constexpr float attackMs = 10.0f;
    static constexpr float releaseMs = 100.0f;

    static constexpr double loopHighPassHz = 100.0;
    static constexpr double loopLowPassHz = 15000.0;
    static constexpr double loopFilterQ = 0.707;
    /** Keeps the loop's low-pass below half the sample rate at rates under 33.3 kHz. */
    static constexpr double loopLowPassMaximumNyquistShare = 0.45;

    /** Window of the branch's grain engine. */
    static constexpr float grainWindowSeconds = 1.5f;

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

    /** Seed of the grain start lags, for reproducible output. */
    void setRandomSeed (juce::int64 seed) noexcept { grains.setRandomSeed (seed); }

    const PitchShiftEngine& getGrainEngine() const noexcept { return grains; }

    /** Loop feedback, 0 to 1; 50 ms ramp. */
    juce::LinearSmoothedValue<float> feedback { 0.0f };
    /** Share of the shifted signal in the output blend; 50 ms ramp. */
    juce::LinearSmoothedValue<float> shiftMix { defaultShiftMix };
    /** The branch's tank on the output path. */
    DiffusionTank tank;

protected:
    /** Every branch plays through grains: transposing ones for the pitch branches, unity-speed
        ones (forwards or backwards) for the frequency-shift branch. */
    PitchShiftEngine grains;

    /** The per-sample loop, with the shifter of the concrete branch bound at compile time. */
    template <typename Branch>
    void runLoop (Branch& branch, float* left, float* right, int numSamples) noexcept
    {
        for (int start = 0; start < numSamples; start += controlChunkLength)
        {
            const auto length = juce::jmin (controlChunkLength, numSamples - start);
            ControlChunk controls;
            controls.fill (feedback, shiftMix, length);

            auto* l = left + start;
            auto* r = right + start;

            for (int i = 0; i < length; ++i)
            {
                const auto f = controls.feedback[i];
                const auto normalise = controls.normalise[i];
                auto x0 = (f * loopState[0] + l[i]) * normalise;
                auto x1 = (f * loopState[1] + r[i]) * normalise;

                loopState[0] = x0;
                loopState[1] = x1;
                branch.Branch::processSample (loopState[0], loopState[1]);

                const auto m = controls.shiftMix[i];
                const auto rest = 1.0f - m;
                x0 = m * loopState[0] + rest * x0;
                x1 = m * loopState[1] + rest * x1;

                tank.processSample (x0, x1);
                l[i] = x0;
                r[i] = x1;

                shapeLoop();
            }
        }
    }

private:
    /** Lets the concrete branch run runLoop with its own shifter; called once per block. */
    virtual void processLoop (float* left, float* right, int numSamples) noexcept = 0;

    /** The loop's control values for a stretch of samples, read from their ramps ahead of the
        loop: while a ramp stands still this is a fill, and the loop itself only loads. */
    static constexpr int controlChunkLength = 64;

    /** The loop's left and right sample in the two low vector lanes. */
    using StereoLanes = StereoIIRFilter::Lanes;

    struct ControlChunk
    {
        float feedback[controlChunkLength];
        float normalise[controlChunkLength]; // 1 / (feedback + 1)
        float shiftMix[controlChunkLength];

        void fill (juce::LinearSmoothedValue<float>& feedbackRamp, juce::LinearSmoothedValue<float>& shiftMixRamp,
                   int length) noexcept
        {
            if (feedbackRamp.isSmoothing())
            {
                for (int i = 0; i < length; ++i)
                {
                    feedback[i] = juce::jmax (0.0f, feedbackRamp.getNextValue());
                    normalise[i] = 1.0f / (feedback[i] + 1.0f);
                }
            }
            else
            {
                const auto f = juce::jmax (0.0f, feedbackRamp.getTargetValue());
                std::fill (feedback, feedback + length, f);
                std::fill (normalise, normalise + length, 1.0f / (f + 1.0f));
            }

            if (shiftMixRamp.isSmoothing())
                for (int i = 0; i < length; ++i)
                    shiftMix[i] = shiftMixRamp.getNextValue();
            else
                std::fill (shiftMix, shiftMix + length, shiftMixRamp.getTargetValue());
        }
    };

    void shapeLoop() noexcept
    {
        // Stereo-linked peak compressor: both channels see the same peak, so one envelope serves
        // both. Above the threshold a 2:1 ratio makes the gain the inverse square root of the
        // envelope's excess.
        static_assert (compressorRatio == 2.0f, "the gain law below assumes a 2:1 ratio");

        auto s = limitLoopSamples (StereoLanes { loopState[0], loopState[1], 0.0f, 0.0f });

        const auto peak = juce::jmax (std::abs (s.get<0>()), std::abs (s.get<1>()));
        const auto coefficient = peak >= envelope ? attackCoefficient : releaseCoefficient;
        envelope = peak + coefficient * (envelope - peak);

        if (envelope > compressorThreshold)
            s *= std::sqrt (compressorThreshold / envelope);

        s = loopLowPass.processSample (loopHighPass.processSample (saturate (s)));
        loopState[0] = s.get<0>();
        loopState[1] = s.get<1>();
    }

    /** A non-finite sample would circulate for ever and the saturator's polynomials overflow far
        above any audio level, so the loop drops the one and limits the other. */
    static StereoLanes limitLoopSamples (StereoLanes s) noexcept
    {
        const StereoLanes highest (maximumLoopLevel), lowest (-maximumLoopLevel);
        const auto limited = simd::select (s > highest, highest, simd::select (s < lowest, lowest, s));
        return simd::keepWhere (limited, s == s);
    }

    /** A [7/6] Padé approximant of tanh with a make-up gain that undoes the threshold. */
    static StereoLanes saturate (StereoLanes s) noexcept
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
    StereoIIRFilter loopHighPass, loopLowPass;
};
