#pragma once

#include "SimdLanes.h"

#include <cmath>
#include <cstddef>
#include <vector>

/** One stage of the stereo diffuser: a Schroeder all-pass section with a fractional, linearly
    interpolated delay for each channel of a stereo pair.

    The two sections have their own delays and lengths but step together: their circular buffers
    are interleaved into one (left and right sample of each step side by side), both write at the
    same position, and both channels' arithmetic runs as one pair of vector lanes. A circle at
    least as long as a channel's own length returns exactly what that channel's own circle would,
    so the shared circle is the longer of the two rounded up to a power of two. It keeps one extra guard pair (a
    copy of pair 0) so that the interpolated read never has to wrap between its two neighbours.
    A section that was never grown has length 0 and outputs silence. */
class AllPassFilter
{
public:
    /** Lanes 0 and 1 carry the left and right channel; lanes 2 and 3 carry nothing of meaning. */
    using Lanes = simd::Float4;

    static constexpr int numChannels = 2;

    AllPassFilter() = default;
    virtual ~AllPassFilter() = default;

    /** Makes room for delays up to the given lengths (samples per channel); never shrinks.
        Allocates and clears: prepare only. */
    void growTo (int newLeftLength, int newRightLength);

    /** Zeroes the storage and puts the write position back to 0. */
    void clear() noexcept;

    /** Delay of one channel in samples, clamped to [1, that channel's length] (a NaN counts as 1). */
    void setDelay (int channel, float newDelay) noexcept
    {
        const auto c = (size_t) channel;
        auto clamped = newDelay > 1.0f ? newDelay : 1.0f;
        clamped = clamped < lengthsAsFloat[c] ? clamped : lengthsAsFloat[c];
        delays[c] = lengths[c] > 0 ? clamped : 1.0f;

        // The read position writePosition - delay splits into a whole number of samples behind
        // the write position (the delay rounded up) and a fraction toward the next newer
        // sample; both stay fixed until the delay changes, so the per-sample step needs no
        // float-to-int conversion.
        const auto truncated = (int) delays[c];
        const auto roundedUp = truncated + ((float) truncated < delays[c] ? 1 : 0);
        readBacks[c] = 2 * (std::size_t) roundedUp;

        const auto fraction = (float) roundedUp - delays[c];
        fractions = channel == 0 ? Lanes { fraction, fractions.get<1>(), 0.0f, 0.0f }
                                 : Lanes { fractions.get<0>(), fraction, 0.0f, 0.0f };
    }

    /** Both channels' delays at once: the same as setDelay for each, in vector lanes. */
    void setDelays (float left, float right) noexcept
    {
        const Lanes one (1.0f);
        const Lanes requested { left, right, 1.0f, 1.0f };
        const auto atLeastOne = simd::select (requested > one, requested, one);
        const auto limited = simd::select (atLeastOne < lengthLimits, atLeastOne, lengthLimits);
        const auto delay = simd::select (lengthLimits > Lanes(), limited, one);

        const auto truncated = simd::truncate (delay);
        const auto roundedUp = truncated - (simd::toFloat (truncated) < delay);
        fractions = simd::toFloat (roundedUp) - delay;

        delays[0] = delay.get<0>();
        delays[1] = delay.get<1>();
        readBacks[0] = 2 * (std::size_t) roundedUp.get<0>();
        readBacks[1] = 2 * (std::size_t) roundedUp.get<1>();
    }

    /** The all-pass coefficient of both channels. */
    void setGain (float newGain) noexcept
    {
        gain = newGain;
        gains = Lanes { newGain, newGain, 0.0f, 0.0f };
        const auto direct = 1.0f - newGain * newGain;
        directGains = Lanes { direct, direct, 0.0f, 0.0f };
    }

    /** Steps both channels by one sample. */
    void processSample (float& left, float& right) noexcept
    {
        if (circleMask == 0)
        {
            left = right = 0.0f;
            return;
        }

        const auto y = processGrownSample (Lanes { left, right, 0.0f, 0.0f });
        left = y.get<0>();
        right = y.get<1>();
    }

    /** processSample for a stage known to have been grown (length of at least 1), on the pair in
        lanes 0 and 1; lanes 2 and 3 of the result carry nothing of meaning. */
    Lanes processGrownSample (Lanes x) noexcept
    {
        const auto y = processGrownSampleAt (writeOffset, x);
        writeOffset = (writeOffset + 2) & circleMask;
        return y;
    }

    /** processGrownSample for a stage stepped by its caller's counter (see readDelayedAt). */
    Lanes processGrownSampleAt (std::size_t step, Lanes x) noexcept
    {
        const auto d = readDelayedAt (step);
        writeAt (step, x - gains * d);

        // gain * v + d with v expanded: the output then waits on the input for one multiply-add
        // instead of two, which shortens the tank's sample-to-sample feedback chain.
        return gains * x + directGains * d;
    }

    /** The two halves of a step of a grown stage (the delayed pair, then the stored pair
        v = x - gain × delayed) for stages that a caller steps in lockstep with one counter of its
        own, advanced by 2 per step from 0 at the last clear (any count: the circles' lengths
        are powers of two, so every stage takes what it needs of the count's low bits). The
        stage's own write position is then not used. */
    Lanes readDelayedAt (std::size_t step) const noexcept
    {
        const auto* s = storage.data();
        const auto i = (step - readBacks[0]) & circleMask;
        const auto j = (step - readBacks[1]) & circleMask;

        // Four floats from each read position: its pair and the next newer pair. Lanes 0 and 2
        // of the left read and 1 and 3 of the right one are the two channels' neighbours.
        const auto fromLeftRead = Lanes::load (s + i);
        const auto fromRightRead = Lanes::load (s + j);
        const auto neighbours = Lanes::shuffle<0, 2, 1, 3> (fromLeftRead, fromRightRead);
        const auto older = Lanes::shuffle<0, 2, 0, 2> (neighbours, neighbours);
        const auto newer = Lanes::shuffle<1, 3, 1, 3> (neighbours, neighbours);
        return older + (newer - older) * fractions;
    }

    void writeAt (std::size_t step, Lanes v) noexcept
    {
        // A local: the store into the storage could otherwise alias the members and force reloads.
        auto* s = storage.data();
        const auto w = step & circleMask;

        // A recirculating tail decays by the gain on every pass and would otherwise sink through
        // the subnormal range (slow on most CPUs); far below audibility the stored value is cut.
        // (Rounding tricks such as adding and removing an offset would leave a tiny limit cycle
        // with gains above 0.5.) Only the stored copy is cut, off this sample's critical path.
        const auto stored = simd::zeroWhere (v, simd::abs (v) < Lanes (subnormalGuard));

        stored.storeLowPair (s + w);
        if (w == 0)
            stored.storeLowPair (s + circleMask + 1); // guard copy for reads that interpolate across the wrap
    }

    int getLength (int channel) const noexcept { return lengths[(size_t) channel]; }
    float getDelay (int channel) const noexcept { return delays[(size_t) channel]; }
    float getGain() const noexcept { return gain; }

private:
    static constexpr float subnormalGuard = 1.0e-20f;

    Lanes fractions;
    Lanes gains;
    Lanes directGains { 1.0f, 1.0f, 0.0f, 0.0f }; // 1 - gain², the weight of the delayed sample in the output
    // In floats of the interleaved storage: the delays rounded up, the write position and the
    // circle (twice the longer channel's length, rounded up to a power of two) less one.
    std::size_t readBacks[numChannels] { 2, 2 };
    std::size_t writeOffset = 0;
    std::size_t circleMask = 0;
    float gain = 0.0f;
    float delays[numChannels] { 1.0f, 1.0f };
    int lengths[numChannels] {};
    float lengthsAsFloat[numChannels] {};
    Lanes lengthLimits { 0.0f, 0.0f, 1.0f, 1.0f };             // the lengths as floats; lanes 2 and 3 unused
    std::vector<float> storage = std::vector<float> (2, 0.0f); // (circleMask + 1) / 2 + 1 interleaved pairs
};
