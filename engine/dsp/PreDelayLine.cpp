#include "PreDelayLine.h"

#include <cmath>
#include <cstring>

void PreDelayLine::prepare (double sampleRate)
{
    delay.reset (sampleRate, glideSeconds);

    const auto required = (int) (sampleRate * standardCapacitySeconds);

    if (capacity < required)
        adoptStorage (makeStorage (required));

    clear();
}

void PreDelayLine::clear() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);
    writePosition = 0;
    lastOutput = 0.0f;
}

std::vector<float> PreDelayLine::makeStorage (int newCapacity)
{
    return std::vector<float> ((size_t) juce::jmax (0, newCapacity) + 1, 0.0f);
}

void PreDelayLine::adoptStorage (std::vector<float>&& newStorage) noexcept
{
    jassert (! newStorage.empty());
    storage = std::move (newStorage);
    capacity = (int) storage.size() - 1;
    writePosition = 0;
    lastOutput = 0.0f;

    if (delay.getTargetValue() > (float) (capacity - 1))
        setDelayTarget (delay.getTargetValue());
}

void PreDelayLine::setDelayTarget (float delaySamples) noexcept
{
    const auto longest = (float) juce::jmax (0, capacity - 1);
    const auto target = delaySamples > 0.0f ? juce::jmin (delaySamples, longest) : 0.0f;

    // A glide that was heading beyond a smaller line must not finish there either.
    if (delay.getCurrentValue() > longest)
        delay.setCurrentAndTargetValue (target);
    else
        delay.setTargetValue (target);
}

float PreDelayLine::readAt (double delaySamples) const noexcept
{
    if (delaySamples <= 0.0)
        return storage[(size_t) writePosition];

    auto position = (double) writePosition - delaySamples;

    if (position < 0.0)
        position += capacity;

    // Also catches a position that rounded up onto the end of the circle.
    if (position >= (double) capacity)
        position -= capacity;

    const auto index = (int) position;
    const auto fraction = (float) (position - index);
    const auto a = storage[(size_t) index];
    return a + (storage[(size_t) index + 1] - a) * fraction;
}

void PreDelayLine::writeBlockWithoutDelay (const float* samples, int numSamples) noexcept
{
    auto* data = storage.data();

    while (numSamples > 0)
    {
        const auto chunk = juce::jmin (numSamples, capacity - writePosition);
        std::memcpy (data + writePosition, samples, sizeof (float) * (size_t) chunk);

        if (writePosition == 0)
            data[capacity] = data[0];

        writePosition += chunk;

        if (writePosition == capacity)
            writePosition = 0;

        samples += chunk;
        numSamples -= chunk;
    }
}

void PreDelayLine::processSteady (float* samples, int numSamples, float delaySamples) noexcept
{
    // A delay of at least one sample has no bits below 2^-23, so writePosition - delay is exact
    // in double precision: the read position is always the same whole number of samples behind
    // the write position (the delay rounded up) plus the same fraction, which readAt would find
    // anew on every sample.
    const auto exactDelay = (double) delaySamples;
    const auto behind = (int) std::ceil (exactDelay);
    const auto fraction = (float) ((double) behind - exactDelay);

    auto* data = storage.data();
    auto w = writePosition;

    for (int n = 0; n < numSamples; ++n)
    {
        data[w] = samples[n];

        if (w == 0)
            data[capacity] = data[0];

        auto index = w - behind;
        if (index < 0)
            index += capacity;

        const auto a = data[index];
        samples[n] = a + (data[index + 1] - a) * fraction;

        if (++w == capacity)
            w = 0;
    }

    writePosition = w;
}

void PreDelayLine::process (float* samples, int numSamples) noexcept
{
    if (numSamples <= 0 || capacity <= 0)
        return;

    if (! delay.isSmoothing() && delay.getTargetValue() <= 0.0f)
    {
        // No delay: the sample just written is the one read, so the block passes unchanged.
        writeBlockWithoutDelay (samples, numSamples);
        lastOutput = samples[numSamples - 1];
        return;
    }

    if (! delay.isSmoothing() && delay.getTargetValue() >= 1.0f)
    {
        processSteady (samples, numSamples, delay.getTargetValue());
        lastOutput = samples[numSamples - 1];
        return;
    }

    auto* data = storage.data();

    for (int n = 0; n < numSamples; ++n)
    {
        data[writePosition] = samples[n];

        if (writePosition == 0)
            data[capacity] = data[0];

        const auto output = readAt ((double) delay.getNextValue());

        if (++writePosition == capacity)
            writePosition = 0;

        samples[n] = output;
    }

    lastOutput = samples[numSamples - 1];
}
