#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** The grain pitch shifter of the branches: both channels are recorded into a five-second circle
    and read back by four heads (two per channel), each playing one triangular-windowed grain at
    the shift ratio before it restarts. The two heads of a channel run half a grain apart, so their
    windows overlap by half and sum to one. A negative ratio plays the grains backwards.

    Channel 0's second head and channel 1's first head start at a random lag behind the write
    position, which decorrelates the grain seams of the two channels. The random sequence restarts
    from the engine's seed at every reset, so a reset engine always sounds the same. */
class PitchShiftEngine
{
public:
    static constexpr double recordingSeconds = 5.0;
    static constexpr float defaultWindowSeconds = 1.0f;
    /** Faster ratios are limited to four octaves up; the branches use at most two. */
    static constexpr float maximumRatioMagnitude = 16.0f;

    PitchShiftEngine();

    /** Sizes the recording circle for five seconds at this rate, derives the window and spacing
        and resets. Allocates. */
    void prepare (double sampleRate);

    /** Empties the recording circle, idles every head and restarts the random sequence. */
    void reset() noexcept;

    /** Grain window in seconds; takes effect at the next prepare. */
    void setWindowSeconds (float seconds) noexcept { windowSeconds = seconds; }
    float getWindowSeconds() const noexcept { return windowSeconds; }

    /** Playback speed of the heads (negative plays backwards). Running heads keep their speed
        until they restart; the spacing follows at once. Non-finite ratios are ignored. */
    void setRatio (float newRatio) noexcept;
    float getRatio() const noexcept { return ratio; }

    /** Stereo placement: 1 keeps each channel's heads on their own side, 0 puts all in the centre. */
    void setWidth (float newWidth) noexcept;

    /** Seed of the random start lags; takes effect at once and at every reset. */
    void setRandomSeed (juce::int64 seed) noexcept;

    int getWindowSamples() const noexcept { return windowSamples; }
    /** Grain length and restart period of the heads, in samples. */
    int getSpacing() const noexcept { return spacing; }

    /** Records one stereo sample and replaces it by the heads' output. */
    void processSample (float& left, float& right) noexcept
    {
        if (length == 0)
        {
            left = right = 0.0f;
            return;
        }

        auto* recordLeft = buffer[0].data();
        auto* recordRight = buffer[1].data();
        recordLeft[writePosition] = left;
        recordRight[writePosition] = right;

        if (writePosition == 0)
        {
            recordLeft[length] = left;
            recordRight[length] = right;
        }

        if (++writePosition == length)
            writePosition = 0;

        // Every sample takes one draw of the random sequence, but only restarts use it.
        ++pendingDraws;

        const auto t = countdown - 1;
        countdown = t <= 0 ? spacing : t;

        if (t == 0)
        {
            const auto lag = drawStartLag();
            startHead (heads[0], 0);
            startHead (heads[2], lag);
        }

        if (t == halfSpacing)
        {
            const auto lag = drawStartLag();
            startHead (heads[1], lag);
            startHead (heads[3], 0);
        }

        const auto newestLeft = left, newestRight = right;
        const auto fromLeft = readHead (heads[0], recordLeft, newestLeft) + readHead (heads[1], recordLeft, newestLeft);
        const auto fromRight = readHead (heads[2], recordRight, newestRight) + readHead (heads[3], recordRight, newestRight);

        if (fullWidth)
        {
            // Own side 1, other side 0: the placement passes each channel's heads straight on.
            left = fromLeft;
            right = fromRight;
        }
        else
        {
            left = ownSideGain * fromLeft + otherSideGain * fromRight;
            right = otherSideGain * fromLeft + ownSideGain * fromRight;
        }
    }

private:
    struct Head
    {
        int headLength = 0;
        int elapsed = 0;
        double position = 0.0;
        double speed = 0.0;
        float windowSlope = 0.0f; // 2 / headLength: the window rises by this per sample
        bool readsNewest = false; // at unity speed from the newest sample: always reads the sample just recorded
    };

    void updateSpacing() noexcept;

    /** The draw of the current sample, mapped to [0, spacing / 4) as `juce::Random::nextInt (int)`
        maps it. The draws of the samples since the last one are skipped in one jump. */
    int drawStartLag() noexcept
    {
        random.setSeed (advanceRandomSeed (random.getSeed(), pendingDraws - 1));
        pendingDraws = 0;

        const auto range = spacing / 4;
        const auto draw = (unsigned int) random.nextInt();
        return (int) ((draw * (juce::uint64) juce::jmax (range, 0)) >> 32);
    }

    /** The seed of `juce::Random` after the given number of draws: its linear congruential
        step, composed with itself by repeated squaring. */
    static juce::int64 advanceRandomSeed (juce::int64 seed, juce::int64 steps) noexcept;

    void startHead (Head& head, int lag) noexcept
    {
        auto start = (double) writePosition;

        if (ratio < 0.0f)
            start -= lag + 1;
        else if (ratio <= 1.0f)
            start -= 1;
        else
            start += spacing - lag - (int) std::ceil (std::abs (ratio) * (float) spacing);

        if (start < 0.0)
            start += length * std::ceil (-start / length);

        head.position = start;
        head.headLength = spacing;
        head.elapsed = 0;
        head.speed = ratio;
        head.windowSlope = spacing > 0 ? 2.0f / (float) spacing : 0.0f;
        head.readsNewest = ratio == 1.0f;
    }

    float readHead (Head& head, const float* record, float newest) noexcept
    {
        if (head.elapsed >= head.headLength)
            return 0.0f;

        // A unity-speed head that started on the newest sample stays on the newest sample, at
        // a whole position: its read is the sample just recorded, taken here without the round
        // trip through memory.
        float value;

        if (head.readsNewest)
        {
            value = newest;
        }
        else
        {
            const auto index = (int) head.position;
            const auto fraction = (float) (head.position - index);
            const auto a = record[index];
            value = a + (record[index + 1] - a) * fraction;
        }

        head.position += head.speed;
        if (head.position >= length)
            head.position -= length;
        else if (head.position < 0.0)
        {
            head.position += length;
            if (head.position >= length) // a tiny negative position rounds up to the length
                head.position = 0.0;
        }

        auto window = (float) head.elapsed * head.windowSlope;
        if (window > 1.0f)
            window = 2.0f - window;
        ++head.elapsed;

        return window * value;
    }

    double sampleRate = 0.0;
    float ratio = 1.0f;
    float windowSeconds = defaultWindowSeconds;
    int windowSamples = 0;
    int spacing = 0;

    // Each channel holds one guard sample past the circle, a copy of element 0, so that the
    // interpolating read at the end of the circle needs no wrap.
    std::array<std::vector<float>, 2> buffer;
    int length = 0;
    int writePosition = 0;

    // Heads 0 and 1 read channel 0, heads 2 and 3 channel 1. All four restart on one shared
    // countdown: the first head of each channel when it runs out, the second half a period later.
    std::array<Head, 4> heads;
    int countdown = 1;
    int halfSpacing = 0;

    juce::Random random;
    juce::int64 seed = 0;
    juce::int64 pendingDraws = 0; // draws of the samples since the last restart, not yet taken

    float width = 1.0f;
    float ownSideGain = 1.0f;
    float otherSideGain = 0.0f;
    bool fullWidth = true;
};
