#pragma once

#include "AllPassFilter.h"
#include "RandomWalkModulator.h"

#include <array>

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
    static constexpr std::array<int, numStages> baseDelaysLeft  { 16, 1217, 2011, 2531, 3739, 5279, 5683 };
    static constexpr std::array<int, numStages> baseDelaysRight { 16, 1471, 1753, 2741, 3659, 5113, 7621 };
    static constexpr float firstStageGain = -0.7f;
    static constexpr float maxDiffusionGain = 0.7f;
    /** Stage i's modulator walks from seed firstModulatorSeed + i, so that every diffuser, in
        every instance, drifts the same way and a rendering can be repeated exactly. */
    static constexpr juce::int64 firstModulatorSeed = 1;

    AllPassDiffuser();

    /** Scales the delays to the rate, grows the stages (never shrinking; allocates) and clears
        them, prepares the modulators, then sets delays and gains. */
    void prepare (double newSampleRate);

    /** Zeroes every stage; modulators keep their walk. */
    void clear() noexcept;

    /** 0.01 to 1, scales every delay. */
    void setSize (float newSize) noexcept        { size = newSize; setDelays(); }
    float getSize() const noexcept               { return size; }

    /** 0 to 1: the gains of stages 1 to 6 (0 makes them plain delays). */
    void setDiffusion (float newDiffusion) noexcept;
    float getDiffusion() const noexcept          { return diffusion; }

    void setModDepth (float newDepth) noexcept   { modDepth = newDepth; }

    /** Hands the rate to every modulator (each ignores an unchanged rate). */
    void setModRate (float newRate) noexcept;

    /** a, b in; shortA, shortB get the first stage's output; a, b end as the long path. */
    void process (float& a, float& b, float& shortA, float& shortB) noexcept
    {
        // Delays follow size and spread every sample; a stage whose spread stands still keeps
        // the delays it has.
        for (int i = numStages - 1; i >= 0; --i)
        {
            const auto s = modulators[(size_t) i].getNextValue() * modDepth;
            if (s != spread[(size_t) i])
            {
                spread[(size_t) i] = s;
                setStageDelays ((size_t) i);
            }
        }

        shortA = left[0].processSample (a);
        shortB = right[0].processSample (b);

        for (int i = 1; i < numStages; ++i)
        {
            a = left[(size_t) i].processSample (a);
            b = right[(size_t) i].processSample (b);

            if ((i & 1) != 0)
            {
                a = -a;
                b = -b;
            }
        }
    }

    double getScale() const noexcept { return scale; }
    const AllPassFilter& getLeftStage (int i) const noexcept   { return left[(size_t) i]; }
    const AllPassFilter& getRightStage (int i) const noexcept  { return right[(size_t) i]; }

private:
    void grow();
    void setGains() noexcept;

    void setStageDelays (size_t i) noexcept
    {
        const auto factor = (float) scale * size * (1.0f - spread[i]);
        left[i].setDelay ((float) baseDelaysLeft[i] * factor);
        right[i].setDelay ((float) baseDelaysRight[i] * factor);
    }

    void setDelays() noexcept
    {
        for (size_t i = 0; i < (size_t) numStages; ++i)
            setStageDelays (i);
    }

    std::array<AllPassFilter, numStages> left, right;
    double sampleRate = 0.0;
    double scale = 1.0;
    float diffusion = 1.0f;
    float size = 1.0f;
    std::array<RandomWalkModulator, numStages> modulators;
    float modDepth = 0.0f;
    std::array<float, numStages> spread {};
};
