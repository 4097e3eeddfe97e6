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
        delay = newDelay >= 1.0f ? (newDelay <= (float) length ? newDelay : (float) length) : 1.0f;

        // The read position writePosition - delay splits into a whole number of samples behind
        // the write position and a fraction toward the next newer sample; both stay fixed until
        // the delay changes, so the per-sample step needs no float-to-int conversion.
        wholeDelay = (int) delay;
        if ((float) wholeDelay < delay)
            ++wholeDelay;
        fraction = (float) wholeDelay - delay;
    }

    void setGain (float newGain) noexcept
    {
        gain = newGain;
        directGain = 1.0f - newGain * newGain;
    }

    float processSample (float x) noexcept
    {
        if (length < 1)
            return 0.0f;

        auto* s = storage.data();

        auto i = writePosition - wholeDelay;
        if (i < 0)
            i += length;

        const auto d = s[i] + (s[i + 1] - s[i]) * fraction;
        const auto v = x - gain * d;

        // A recirculating tail decays by the gain on every pass and would otherwise sink through
        // the subnormal range (slow on most CPUs); far below audibility the stored value is cut.
        // Only the stored copy is cut, which keeps the test off this sample's critical path.
        const auto stored = std::abs (v) < subnormalGuard ? 0.0f : v;

        s[writePosition] = stored;
        if (writePosition == 0)
            s[length] = stored;   // guard copy for reads that interpolate across the wrap

        if (++writePosition == length)
            writePosition = 0;

        // gain * v + d with v expanded: the output then waits on the input for one multiply-add
        // instead of two, which shortens the tank's sample-to-sample feedback chain.
        return gain * x + directGain * d;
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
};
