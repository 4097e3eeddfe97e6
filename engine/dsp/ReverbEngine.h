#pragma once

#include "DiffusionTank.h"
#include "OneBranchProcessor.h"
#include "PreDelayLine.h"
#include "StereoChorus.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <memory>

/** The reverb's signal path: pre-delay, freeze gate, chorus and tank, then the two pitch branches
    and the frequency-shift branch in parallel on the tank output. Only the sum of the branches is
    returned; the tank is never heard directly.

    The controls are smoothed targets of the stages, set once per block by the processor. The
    engine works on the first two channels of a buffer and needs both. */
class ReverbEngine
{
public:
    static constexpr int numChannels = 2;
    static constexpr int numBranches = 3;
    static constexpr int pitchBranch1 = 0, pitchBranch2 = 1, freqShiftBranch = 2;

    /** Branch k's grain start lags follow the random sequence of seed firstBranchSeed + k. */
    static constexpr juce::int64 firstBranchSeed = 1;
    /** The branch tanks drift slowly: one random step of their delays every 500 seconds. */
    static constexpr float branchTankModRate = 0.002f;
    /** Each branch tank's delays drift along their own random walks, so that three tanks with
        the same controls do not move in lockstep. Fixed seeds keep renderings repeatable; they
        lie far apart in juce::Random's 48-bit state, where nearby seeds would give nearly the
        same first steps. */
    static constexpr std::array<juce::int64, numBranches> branchTankSeeds { 0x6a09e667f3bc, 0xbb67ae8584ca, 0x3c6ef372fe94 };
    /** The branch gains glide over 10 ms; the single-precision constant gives one step fewer
        than the pre-delay glide (479 at 48 kHz). */
    static constexpr float branchGainRampSeconds = 0.01f;
    /** A synced pre-delay may grow the lines beyond their four seconds up to this many samples
        (about 23 minutes at 48 kHz); longer times are held at the longest delay the lines have. */
    static constexpr int largestPreDelayCapacity = 1 << 26;

    ReverbEngine();

    /** Sizes and clears everything for the rate and block size; control targets are kept and
        every ramp jumps to its target. Allocates. */
    void prepare (double sampleRate, int blockSize);

    /** Clears the memories of every stage; targets and ramps stay. */
    void reset();

    /** Replaces the first two channels by the sum of the three branch outputs. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Sets both pre-delay lines' delay target, in samples. A delay beyond the lines grows them
        (which allocates, and clears them); when that allocation fails the lines stay as they were
        and the delay is held at their longest. */
    void setPreDelay (float delaySamples) noexcept;
    int getPreDelayCapacity() const noexcept { return preDelayLines[0].getCapacity(); }

    /** The loop feedback, 0..1. Ignored while frozen: freeze keeps the tank at full feedback and
        leaving it restores what was set before. */
    void setFeedback (float feedback) noexcept;
    void setFrozen (bool shouldFreeze) noexcept;
    bool isFrozen() const noexcept { return frozen; }

    void setBranchGain (int branch, float gain) noexcept { branchGains[(size_t) branch].setTargetValue (gain); }

    OneBranchProcessor& getBranch (int index) noexcept { return *branches[(size_t) index]; }

    StereoChorus chorus;
    DiffusionTank tank;

private:
    /** The tank recirculates everything it holds while frozen. */
    static constexpr float frozenTankFeedback = 1.0f;
    /** The engine's tank runs a little shorter than the branches' loops. */
    static constexpr float tankFeedbackScale = 0.9f;

    void runBranches (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    std::array<std::unique_ptr<OneBranchProcessor>, numBranches> branches;
    std::array<PreDelayLine, numChannels> preDelayLines;
    double sampleRate = 0.0;
    float unfrozenFeedback = 0.0f;
    float branchFeedback = 0.0f;
    std::array<juce::LinearSmoothedValue<float>, numBranches> branchGains;
    bool frozen = false;
    juce::AudioBuffer<float> branchBuffer, tankOutput;

    JUCE_DECLARE_NON_COPYABLE (ReverbEngine)
};
