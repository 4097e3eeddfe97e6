/*
 * Helpers that load, configure and render the hosted plug-in and measure its output.
 * loadPreparedNovu sets parameters by text, sets the play head, prepares the plug-in and settles
 * it with renderSilence. renderSilence and the signal makers feed renderInBlocks, and the measures
 * and comparisons then inspect the returned buffers. A ManualPlayHead passed in is advanced by
 * each rendered block while it reports playing.
 */
#include "HostedRender.h"

#include "HostedNovu.h"
#include "SignalMeasures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace novu::test
{
void setHostedParameter (juce::AudioProcessor& processor, const juce::String& name, const juce::String& valueText)
{
    auto* parameter = findParameterByName (processor, name);

    if (parameter == nullptr)
    {
        ADD_FAILURE() << "no parameter named " << name;
        return;
    }

    // Notifying the host mirrors a user's edit, so the wrapper and its listeners see the change.
    parameter->setValueNotifyingHost (parameter->getValueForText (valueText));
}

std::unique_ptr<juce::AudioPluginInstance> loadPreparedNovu (const std::vector<Setting>& settings,
                                                             double sampleRate, int blockSize,
                                                             juce::AudioPlayHead* playHead)
{
    auto plugin = loadHostedNovu (sampleRate, blockSize);

    if (plugin == nullptr)
        return {};

    for (const auto& s : settings)
        setHostedParameter (*plugin, s.name, s.value);

    // The play head is set before prepareToPlay, so the plug-in can already query it while
    // preparing.
    plugin->setPlayHead (playHead);
    plugin->prepareToPlay (sampleRate, blockSize);
    // At 48 kHz this is 24000 samples: 46 blocks of 512 and a last block of 448. The play head
    // advances only when it is a ManualPlayHead, because the cast yields null for any other type.
    renderSilence (*plugin, (int) (sampleRate * 0.5), blockSize, dynamic_cast<ManualPlayHead*> (playHead));
    return plugin;
}

juce::AudioBuffer<float> renderInBlocks (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                         int blockSize, ManualPlayHead* playHead)
{
    // The block is processed in place, so it needs room for whichever of the input and output
    // channel counts is larger.
    const auto numChannels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
    const auto numSamples = input.getNumSamples();
    juce::AudioBuffer<float> output (processor.getTotalNumOutputChannels(), numSamples);
    juce::AudioBuffer<float> block (numChannels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const auto length = juce::jmin (blockSize, numSamples - start);
        // The last block can be shorter, for example 1000 samples in blocks of 512 give 512 then
        // 488. avoidReallocating resizes it without freeing the memory.
        block.setSize (numChannels, length, false, false, true);
        block.clear();

        // Only channels present in the block, the input and the processor's inputs are copied. Any
        // other channel starts each block silent.
        for (int c = 0; c < juce::jmin (numChannels, input.getNumChannels(), processor.getTotalNumInputChannels()); ++c)
            block.copyFrom (c, 0, input, c, start, length);

        processor.processBlock (block, midi);

        // The output holds exactly the processor's output channels, each of which exists in the
        // block because numChannels is at least that count.
        for (int c = 0; c < output.getNumChannels(); ++c)
            output.copyFrom (c, start, block, c, 0, length);

        // A stopped play head keeps its position, as a host's transport would.
        if (playHead != nullptr && playHead->position.getIsPlaying())
            playHead->advance (length);
    }

    return output;
}

juce::AudioBuffer<float> renderSilence (juce::AudioProcessor& processor, int numSamples, int blockSize, ManualPlayHead* playHead)
{
    juce::AudioBuffer<float> silence (2, numSamples);
    silence.clear();
    return renderInBlocks (processor, silence, blockSize, playHead);
}

juce::AudioBuffer<float> makeImpulse (int numSamples, int position)
{
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    // position must lie inside the buffer. Both channels carry the impulse.
    buffer.setSample (0, position, 1.0f);
    buffer.setSample (1, position, 1.0f);
    return buffer;
}

juce::AudioBuffer<float> makeNoiseBurst (int numSamples, int burstLength, float amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();

    // burstLength is clamped to the buffer, and samples after it stay cleared.
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < juce::jmin (burstLength, numSamples); ++n)
            buffer.setSample (c, n, amplitude * (2.0f * random.nextFloat() - 1.0f));

    return buffer;
}

float peakBetween (const juce::AudioBuffer<float>& buffer, int start, int end)
{
    // end -1 selects the rest of the buffer, and a larger end is clamped to the buffer's length.
    end = end < 0 ? buffer.getNumSamples() : juce::jmin (end, buffer.getNumSamples());
    // An empty or reversed range reports 0 instead of passing a negative length.
    return end > start ? buffer.getMagnitude (start, end - start) : 0.0f;
}

double energyBetween (const juce::AudioBuffer<float>& buffer, int start, int end)
{
    // Unlike peakBetween, there is no -1 shorthand, and end is only clamped.
    end = juce::jmin (end, buffer.getNumSamples());
    double sum = 0.0;

    // Each channel's RMS squared is its mean square. With an empty range nothing is added, so the
    // result is 0.
    for (int c = 0; c < buffer.getNumChannels() && end > start; ++c)
        sum += juce::square ((double) buffer.getRMSLevel (c, start, end - start));

    // The channels' mean squares are averaged.
    return buffer.getNumChannels() > 0 ? sum / buffer.getNumChannels() : 0.0;
}

int firstSampleAbove (const juce::AudioBuffer<float>& buffer, float threshold, int start)
{
    // Scanning by sample, then by channel, returns the earliest index across all channels. A start
    // past the end returns -1.
    for (int n = start; n < buffer.getNumSamples(); ++n)
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            if (std::abs (buffer.getSample (c, n)) > threshold)
                return n;

    return -1;
}

double decayTimeSeconds (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    // The channels are summed, not averaged, so a stereo impulse of 1 on both channels becomes 2
    // in the mono signal.
    std::vector<float> mono ((size_t) buffer.getNumSamples(), 0.0f);

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        juce::FloatVectorOperations::add (mono.data(), buffer.getReadPointer (c), buffer.getNumSamples());

    return signalMeasures::decayTime (mono, sampleRate);
}

void expectIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const juce::String& what)
{
    // ASSERT_EQ returns from this function on a shape mismatch, so the sample loop never reads
    // past the shorter buffer.
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels()) << what;
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples()) << what;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int n = 0; n < a.getNumSamples(); ++n)
            if (a.getSample (c, n) != b.getSample (c, n))
            {
                ADD_FAILURE() << what << ": channel " << c << " sample " << n << ": " << a.getSample (c, n)
                              << " != " << b.getSample (c, n);
                // Only the first difference is reported, keeping a failed comparison of long
                // buffers to one message.
                return;
            }
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int n = 0; n < buffer.getNumSamples(); ++n)
            if (! std::isfinite (buffer.getSample (c, n)))
                return false;

    return true;
}
} // namespace novu::test
