#pragma once

#include <cmath>
#include <vector>

/** One Schroeder all-pass section with a fractional, linearly interpolated delay.

    The circular storage keeps one extra guard element (a copy of element 0) so that the
    interpolated read never has to wrap between its two neighbours. A section that was never
    grown has length 0 and outputs silence. */
class AllPassFilter
{
public:
    AllPassFilter() = default;
    virtual ~AllPassFilter() = default;

    /** Makes room for delays up to newLength samples; never shrinks. Allocates: prepare only. */
    void growTo (int newLength);

    /** Zeroes the storage and puts the write position back to 0. */
    void clear() noexcept;

    /** Delay in samples, clamped to [1, length] (a NaN counts as 1). */
    void setDelay (float newDelay) noexcept
    {
        auto clamped = newDelay > 1.0f ? newDelay : 1.0f;
        clamped = clamped < lengthAsFloat ? clamped : lengthAsFloat;
        delay = length > 0 ? clamped : 1.0f;

        // The read position writePosition - delay splits into a whole number of samples behind
        // the write position (the delay rounded up) and a fraction toward the next newer
        // sample; both stay fixed until the delay changes, so the per-sample step needs no
        // float-to-int conversion.
        const auto truncated = (int) delay;
        const auto roundedUp = truncated + ((float) truncated < delay ? 1 : 0);
        wholeDelay = roundedUp;
        fraction = (float) roundedUp - delay;
    }

    void setGain (float newGain) noexcept
    {
        gain = newGain;
        directGain = 1.0f - newGain * newGain;
    }

    float processSample (float x) noexcept
    {
        return length < 1 ? 0.0f : processGrownSample (x);
    }

    /** processSample for a stage known to have been grown (length of at least 1). */
    float processGrownSample (float x) noexcept
    {
        // Locals: the store into the storage could otherwise alias these members and force
        // reloads.
        auto* s = storage.data();
        const auto n = length;
        const auto w = writePosition;
        const auto g = gain;

        auto i = w - wholeDelay;
        if (i < 0)
            i += n;

        const auto d = s[i] + (s[i + 1] - s[i]) * fraction;
        const auto v = x - g * d;

        // A recirculating tail decays by the gain on every pass and would otherwise sink through
        // the subnormal range (slow on most CPUs); far below audibility the stored value is cut.
        // (Rounding tricks such as adding and removing an offset would leave a tiny limit cycle
        // with gains above 0.5.) Only the stored copy is cut, off this sample's critical path.
        const auto stored = std::abs (v) < subnormalGuard ? 0.0f : v;

        s[w] = stored;
        if (w == 0)
            s[n] = stored;   // guard copy for reads that interpolate across the wrap

        writePosition = w + 1 == n ? 0 : w + 1;

        // gain * v + d with v expanded: the output then waits on the input for one multiply-add
        // instead of two, which shortens the tank's sample-to-sample feedback chain.
        return g * x + directGain * d;
    }

    int getLength() const noexcept    { return length; }
    float getDelay() const noexcept   { return delay; }
    float getGain() const noexcept    { return gain; }

private:
    static constexpr float subnormalGuard = 1.0e-20f;

    float delay = 1.0f;
    int wholeDelay = 1;
    float fraction = 0.0f;
    int writePosition = 0;
    float gain = 0.0f;
    float directGain = 1.0f;   // 1 - gain², the weight of the delayed sample in the output
    std::vector<float> storage = std::vector<float> (1, 0.0f);
    int length = 0;
    float lengthAsFloat = 0.0f;
};
