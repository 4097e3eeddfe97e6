#pragma once

#include "AllPassFilter.h"
#include "RandomWalkModulator.h"

#include <array>
#include <cstdint>
#include <utility>
#include <cmath>

/** Seven all-pass stages per channel with slowly drifting delays.

    Stage 0 of each channel is the short path; stages 1 to 6 continue from the same input as the
    long path, with the polarity flipped after every odd stage so that the two channels' stages
    do not reinforce each other's colouration. Each stage's delays (both channels) can be
    shortened by up to modDepth through that stage's random-walk modulator. */
class AllPassDiffuser
{
public:
    static constexpr int numStages = 7;
    static constexpr double referenceSampleRate = 44100.0;
    static constexpr std::array<int, numStages> baseDelaysLeft { 16, 1217, 2011, 2531, 3739, 5279, 5683 };
    static constexpr std::array<int, numStages> baseDelaysRight { 16, 1471, 1753, 2741, 3659, 5113, 7621 };
    static constexpr float firstStageGain = -0.7f;
    static constexpr float maxDiffusionGain = 0.7f;
    /** Every diffuser walks fixed random sequences, so a rendering can be repeated exactly:
        stage i's modulator from seed firstModulatorSeed + i × stageSeedStride, unless the owner
        gives another first seed. juce::Random draws nearly the same first numbers from nearby
        seeds, so the stages' seeds lie far apart in its 48-bit state. */
    static constexpr juce::int64 firstModulatorSeed = 1;
    static constexpr juce::int64 stageSeedStride = 0x9e3779b97f4b;

    AllPassDiffuser();

    /** Restarts the walks from other seeds: stage i's modulator from firstSeed + i ×
        stageSeedStride. Diffusers that must drift apart take first seeds far apart. */
    void setRandomSeeds (juce::int64 firstSeed) noexcept;

    /** Scales the delays to the rate, grows the stages (never shrinking; allocates) and clears
        them, prepares the modulators, then sets delays and gains. */
    void prepare (double newSampleRate);

    /** Zeroes every stage; modulators keep their walk. */
    void clear() noexcept;

    /** 0.01 to 1, scales every delay. */
    void setSize (float newSize) noexcept
    {
        size = newSize;
        updateScaledSize();
        setDelays();
    }
    float getSize() const noexcept { return size; }

    /** 0 to 1: the gains of stages 1 to 6 (0 makes them plain delays). */
    void setDiffusion (float newDiffusion) noexcept;
    float getDiffusion() const noexcept { return diffusion; }

    /** How far the modulators may shorten the delays (a fraction; non-finite counts as 0). */
    void setModDepth (float newDepth) noexcept { modDepth = std::isfinite (newDepth) ? newDepth : 0.0f; }

    /** Hands the rate to every modulator (each ignores an unchanged rate). */
    void setModRate (float newRate) noexcept;

    using Lanes = AllPassFilter::Lanes;

    /** The two outputs of a step, each a pair in lanes 0 and 1. */
    struct Paths
    {
        Lanes shortPath, longPath;
    };

    /** One step on the pair in lanes 0 and 1: the first stage's output is the short path, the
        other six stages' the long path. */
    forcedinline Paths process (Lanes in) noexcept
    {
        // Delays follow size and spread every sample. Stopped modulators hold their values, so
        // the spreads can only move with the depth; a stage whose spread stands still keeps
        // the delays it has.
        if (modulatorsRunning)
        {
            stepRunningWalks();
        }
        else if (modDepth != appliedModDepth)
        {
            appliedModDepth = modDepth;
            stepModulators (std::make_index_sequence<numStages>());
        }

        // Every stage was grown at construction. Both channels of a stage step together, as the
        // two lanes of one pair.
        const auto step = stepCounter;
        stepCounter += 2;

        const auto shortPath = stages[0].processGrownSampleAt (step, in);

        // The long path restarts from the same input, with the polarity flipped after stages
        // 1, 3 and 5. Written out, every stage's input is a fixed multiple of this sample's
        // input plus what the delayed samples contribute; the delayed samples do not depend on
        // the input, so all six stored values and the output are one multiply-add away from the
        // input instead of a chain of six stages.
        auto d = stages[1].readDelayedAt (step);
        stages[1].writeAt (step, in - stageGains[1] * d);
        auto carried = delayedWeights[1] * d;

        stepLongPathStage<2> (step, in, carried);
        stepLongPathStage<3> (step, in, carried);
        stepLongPathStage<4> (step, in, carried);
        stepLongPathStage<5> (step, in, carried);
        stepLongPathStage<6> (step, in, carried);

        return { shortPath, outputWeight * in + carried };
    }

    /** a, b in; shortA, shortB get the first stage's output; a, b end as the long path. */
    void process (float& a, float& b, float& shortA, float& shortB) noexcept
    {
        const auto paths = process (Lanes { a, b, 0.0f, 0.0f });
        shortA = paths.shortPath.get<0>();
        shortB = paths.shortPath.get<1>();
        a = paths.longPath.get<0>();
        b = paths.longPath.get<1>();
    }

    double getScale() const noexcept { return scale; }
    /** Stage i: both channels' sections (channel 0 left, 1 right). */
    const AllPassFilter& getStage (int i) const noexcept { return stages[(size_t) i]; }

private:
    void grow();
    void setGains() noexcept;

    /** Stage i of the long path, whose input is inputWeights[i] × in + carried. */
    template <size_t i>
    void stepLongPathStage (std::size_t step, Lanes in, Lanes& carried) noexcept
    {
        const auto d = stages[i].readDelayedAt (step);
        stages[i].writeAt (step, inputWeights[i] * in + (carried - stageGains[i] * d));
        carried = carriedWeights[i] * carried + delayedWeights[i] * d;
    }

    /** The walks do not depend on the signal, so while the depth holds, the samples at which a
        stage's kept length changes are found lookaheadLength samples ahead; a sample then only
        checks whether anything changes. */
    static constexpr int lookaheadLength = 64;

    void stepRunningWalks() noexcept
    {
        if (modDepth != appliedModDepth)
        {
            // The depth moves: every stage follows its walk at this sample's depth.
            syncModulators();
            appliedModDepth = modDepth;
            stepModulators (std::make_index_sequence<numStages>());
            return;
        }

        if (lookaheadPosition == lookaheadFilled)
            fillLookahead();

        const auto n = (size_t) lookaheadPosition++;

        if (changesAhead[n] != 0)
            applyChanges (n);
    }

    void fillLookahead() noexcept;
    void findChanges (size_t stage) noexcept;
    void applyChanges (size_t n) noexcept;

    /** Brings the modulators to the sample being processed (they run ahead of it by what is left
        of the lookahead) and drops the lookahead: before their rate or timing changes. */
    void syncModulators() noexcept;

    template <size_t... stage>
    void stepModulators (std::index_sequence<stage...>) noexcept
    {
        // Unrolled: seven independent walks, interleaved by the compiler.
        (stepModulator<stage>(), ...);
    }

    template <size_t i>
    void stepModulator() noexcept
    {
        const auto kept = 1.0f - modulators[i].getNextValue() * modDepth;

        // A slow walk moves the kept length 1 - spread by less than its rounding step on most
        // samples; the delays only change when it does.
        if (kept != keptLength[i])
            setStageKeptLength (i, kept);
    }

    void setStageKeptLength (size_t i, float kept) noexcept
    {
        keptLength[i] = kept;
        const auto factor = scaledSize * kept;
        stages[i].setDelays ((float) baseDelaysLeft[i] * factor, (float) baseDelaysRight[i] * factor);
    }

    void updateScaledSize() noexcept { scaledSize = (float) scale * size; }

    void setDelays() noexcept
    {
        for (size_t i = 0; i < (size_t) numStages; ++i)
            setStageKeptLength (i, keptLength[i]);
    }

    std::array<AllPassFilter, numStages> stages; // stage i of both channels
    std::size_t stepCounter = 0;                 // steps the stages in lockstep: 2 per sample, from 0 at the last clear

    // The long path written out (stages 1 to 6): stage i's input is inputWeights[i] × in +
    // carried, its output gain × input + (1 - gain²) × delayed; the next stage's input is that
    // output, negated after odd stages. So carried moves on as carriedWeights[i] × carried +
    // delayedWeights[i] × delayed (both signed), and the long path is outputWeight × in +
    // the carried part after stage 6.
    std::array<Lanes, numStages> stageGains, inputWeights, carriedWeights, delayedWeights;
    Lanes outputWeight;
    double sampleRate = 0.0;
    double scale = 1.0;
    float diffusion = 1.0f;
    float size = 1.0f;
    float scaledSize = 1.0f; // (float) scale × size: the delay factor before the spread
    std::array<RandomWalkModulator, numStages> modulators;
    float modDepth = 0.0f;
    float appliedModDepth = 0.0f; // the depth the spreads were last computed with
    bool modulatorsRunning = false;
    // 1 - spread per stage (spread = walk value × depth), as last applied to the delays.
    std::array<float, numStages> keptLength { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };

    // The lookahead: a bit per stage for every sample at which that stage's kept length changes,
    // and the new length there. The modulators stand at the end of the lookahead,
    // modulatorsAtLookahead at its start.
    std::array<std::uint32_t, lookaheadLength> changesAhead {};
    std::array<std::array<float, lookaheadLength>, numStages> keptAhead {};
    std::array<RandomWalkModulator, numStages> modulatorsAtLookahead;
    int lookaheadPosition = 0, lookaheadFilled = 0;
};
