#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** One channel of the reverb's pre-delay: a circular buffer read at a fractional delay that
    glides to its target over 10 ms.

    The storage holds one sample more than the circle: that guard sample mirrors element 0, so the
    interpolating read at the end of the circle never needs a second wrap. */
class PreDelayLine
{
public:
    /** Every line holds at least this much after prepare; longer synced times grow it. */
    static constexpr double standardCapacitySeconds = 4.0;
    /** Length of the glide to a new delay target. */
    static constexpr double glideSeconds = 0.01;

    /** Sets the glide length, makes the delay jump to its target, makes sure the line holds
        four seconds (a larger capacity stays) and clears it. Allocates. */
    void prepare (double sampleRate);

    /** Zeroes the whole line and restarts writing at its start. */
    void clear() noexcept;

    /** Storage for a line of the given capacity, zeroed, guard sample included. Allocates and
        throws std::bad_alloc on failure; kept apart from adoptStorage so that both channels can
        be allocated before either is replaced. */
    static std::vector<float> makeStorage (int capacity);

    /** Replaces the line by storage from makeStorage (the old contents are lost) and restarts
        writing at its start. The delay target is re-clamped to the new capacity. */
    void adoptStorage (std::vector<float>&& newStorage) noexcept;

    /** The delay the line glides to, in samples: negative and NaN give 0, anything beyond the
        line gives capacity - 1. */
    void setDelayTarget (float delaySamples) noexcept;

    float getDelayTarget() const noexcept { return delay.getTargetValue(); }
    int getCapacity() const noexcept { return capacity; }
    float getLastOutput() const noexcept { return lastOutput; }

    /** Writes the block into the line and replaces it by the delayed signal. */
    void process (float* samples, int numSamples) noexcept;

private:
    float readAt (double delaySamples) const noexcept;
    void writeBlockWithoutDelay (const float* samples, int numSamples) noexcept;
    /** process while the delay holds still at one sample or more. */
    void processSteady (float* samples, int numSamples, float delaySamples) noexcept;

    std::vector<float> storage = std::vector<float> (1, 0.0f);
    int writePosition = 0;
    int capacity = 0;
    float lastOutput = 0.0f;
    juce::LinearSmoothedValue<float> delay { 0.0f };
};
