#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace novu::test
{
/** Drives a hosted plug-in instance the way a DAW's audio engine does: a stereo in/out buffer
    that the caller fills, processBlock on it in place, prepare/release around it. The buffer
    holds at least as many samples as the largest block asked for, so blocks larger than the
    announced maximum can be sent on purpose. */
class HostedNovuSession
{
public:
    explicit HostedNovuSession (juce::AudioPluginInstance& plugin);
    ~HostedNovuSession();

    void prepare (double sampleRate, int maximumBlockSize);
    void release();
    bool isPrepared() const noexcept { return prepared; }

    /** The buffer of the next block: numSamples long, two channels, cleared. Fill it, then process. */
    juce::AudioBuffer<float>& nextBlock (int numSamples);

    /** Processes the block made by nextBlock in place and returns it. */
    juce::AudioBuffer<float>& process();

    /** A block of silence, processed. */
    juce::AudioBuffer<float>& processSilence (int numSamples);

    /** Fills every channel with uniform white noise of the given peak level. */
    static void fillNoise (juce::AudioBuffer<float>&, juce::Random&, float level = 0.5f);

    /** The 24 product parameters, in host order (the wrapper's bypass parameter left out). */
    juce::Array<juce::AudioProcessorParameter*> getProductParameters() const;

    /** Sets a product parameter by its host name through the text the host would enter. */
    void setParameterText (const juce::String& name, const juce::String& text);

    /** Sets a product parameter by its host name to a normalised value. */
    void setParameterValue (const juce::String& name, float normalisedValue);

    juce::AudioPluginInstance& getPlugin() noexcept { return plugin; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    juce::AudioProcessorParameter& getParameter (const juce::String& name) const;

    juce::AudioPluginInstance& plugin;
    juce::AudioBuffer<float> storage;
    juce::AudioBuffer<float> block;
    juce::MidiBuffer midi;
    double sampleRate = 0.0;
    bool prepared = false;
};
} // namespace novu::test
