#pragma once

#include "AllPassDiffuser.h"
#include "StereoIIRFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The reverberation tank: a stereo pair plus the cross-coupled, filtered feedback of its own
    long path runs through an AllPassDiffuser; the output blends the short and the long path
    by the diffusion and is then cross-mixed by the width.

    The eight controls are public ramps; owners set their targets (`setTargetValue`), the tank
    advances them once per sample and, after `prepare`, looks at them only while one of them
    moves. The two entry points (one pair in place, or the first two channels of a buffer) do
    identical per-sample work. Audio thread only, except `prepare`. */
class DiffusionTank
{
public:
    /** The highest cut frequency handed to the filter design, as a fraction of the sample rate.
        The bilinear design is only stable below half the rate; cut frequencies of 20 kHz meet
        sample rates under 40 kHz, where they are held just below that limit. */
    static constexpr double maxCutFraction = 0.49;
    static constexpr double minCutFrequency = 1.0;
    static constexpr double rampSeconds = 0.01;
    static constexpr float minSize = 0.01f;

    DiffusionTank();

    void prepare (double newSampleRate);

    /** Clears the diffuser, the filters and the held feedback sample, so that nothing sounds on
        after a reset; the control ramps stay. */
    void reset() noexcept;

    void processSample (float& left, float& right) noexcept;

    /** Processes channels 0 and 1 in place; a buffer with fewer than two channels is left alone. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    juce::LinearSmoothedValue<float> modDepth { 0.0f };
    juce::LinearSmoothedValue<float> modRate { 0.0f };
    juce::LinearSmoothedValue<float> feedback { 1.0f };
    juce::LinearSmoothedValue<float> size { 1.0f };
    juce::LinearSmoothedValue<float> width { 1.0f };
    juce::LinearSmoothedValue<float> diffusion { 1.0f };
    juce::LinearSmoothedValue<float> highCut { 20000.0f };
    juce::LinearSmoothedValue<float> lowCut { 20.0f };

    /** The seeds of the diffuser's drifting delays (see AllPassDiffuser::setRandomSeeds). */
    void setRandomSeeds (juce::int64 firstSeed) noexcept { diffuser.setRandomSeeds (firstSeed); }

    const AllPassDiffuser& getDiffuser() const noexcept { return diffuser; }

private:
    using Lanes = AllPassDiffuser::Lanes;

    /** What the loop carries from sample to sample besides the diffuser: a block loop keeps it
        in locals (registers) and hands it back only around control updates. */
    struct LoopState
    {
        StereoIIRFilter lowPass, highPass; // both channels of the long path's filters
        Lanes feedback {};                 // the last filtered long-path pair
    };

    Lanes step (Lanes in, LoopState& state) noexcept;
    bool controlsMayMove() const noexcept;
    void updateMovingControls() noexcept;
    void updateFilters (bool forced) noexcept;
    void updateSizeAndFeedback (bool forced) noexcept;
    float safeCutFrequency (float hz) const noexcept;
    void updateDiffusion (float e) noexcept;

    float sampleRate = 0.0f;
    AllPassDiffuser diffuser;
    LoopState loop;
    float feedbackValue = 0.0f;
    Lanes feedbackGains {}; // feedbackValue in every lane
    float lastModRate = 0.0f;
    float blendDiffusion = 1.0f;
    // The blend weights of the short and long path and the width's cross-mix (1 - width), in
    // every lane.
    Lanes shortWeights {}, longWeights { 1.0f, 1.0f, 1.0f, 1.0f }, crossMixes {};

    static Lanes broadcast (float x) noexcept { return Lanes { x, x, x, x }; }
    // After prepare every control ramps (more than zero steps), so a control that does not
    // report moving has kept the value the tank last applied.
    bool controlsRampOnChange = false;
};
