/*
 * Drives a borrowed plug-in instance block by block, as a host's audio engine would. prepare must
 * come before nextBlock and process. nextBlock sizes a two-channel view onto storage that only
 * grows, and process runs the plug-in in place on that view with an emptied MIDI buffer. Parameter
 * helpers look parameters up by host name and set them without notifying the host.
 */
#include "HostedNovuSession.h"

#include "HostedNovu.h"

#include <gtest/gtest.h>

namespace novu::test
{
HostedNovuSession::HostedNovuSession (juce::AudioPluginInstance& pluginToDrive)
    : plugin (pluginToDrive)
{
}

HostedNovuSession::~HostedNovuSession()
{
    release();
}

void HostedNovuSession::prepare (double newSampleRate, int maximumBlockSize)
{
    // Only prepareToPlay: the framework's VST3 host skips the plug-in's setup when the
    // instance already reports the new rate and size, so they must not be set beforehand.
    sampleRate = newSampleRate;
    // prepared is set after the call, so release only undoes a prepare that happened.
    plugin.prepareToPlay (newSampleRate, maximumBlockSize);
    prepared = true;

    // The storage only grows, never shrinking for a smaller maximum.
    if (storage.getNumSamples() < maximumBlockSize)
        storage.setSize (2, maximumBlockSize);

    // Reserving MIDI space here keeps process from allocating during a block.
    midi.ensureSize (256);
}

void HostedNovuSession::release()
{
    // Guarded so that the destructor after an explicit release does not release the plug-in a
    // second time.
    if (prepared)
        plugin.releaseResources();

    prepared = false;
}

juce::AudioBuffer<float>& HostedNovuSession::nextBlock (int numSamples)
{
    // avoidReallocating keeps a larger allocation, so a block of 1024 after a prepare for 512
    // grows the storage once and later shorter blocks reuse it.
    if (storage.getNumSamples() < numSamples)
        storage.setSize (2, numSamples, false, false, true);

    // A view onto the storage, so that the block's reported length is exactly numSamples
    // without reallocating between blocks of different lengths.
    block.setDataToReferTo (storage.getArrayOfWritePointers(), 2, 0, numSamples);
    block.clear();
    return block;
}

juce::AudioBuffer<float>& HostedNovuSession::process()
{
    // Emptied first so that events the plug-in wrote into the buffer on the previous call are not
    // fed back as input.
    midi.clear();
    plugin.processBlock (block, midi);
    return block;
}

juce::AudioBuffer<float>& HostedNovuSession::processSilence (int numSamples)
{
    nextBlock (numSamples);
    return process();
}

void HostedNovuSession::fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float level)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, level * (2.0f * random.nextFloat() - 1.0f));
}

juce::Array<juce::AudioProcessorParameter*> HostedNovuSession::getProductParameters() const
{
    juce::Array<juce::AudioProcessorParameter*> result;

    // Pointers are compared, so when the plug-in reports no bypass parameter every parameter is
    // returned.
    for (auto* parameter : plugin.getParameters())
        if (parameter != plugin.getBypassParameter())
            result.add (parameter);

    return result;
}

juce::AudioProcessorParameter& HostedNovuSession::getParameter (const juce::String& name) const
{
    auto* parameter = findParameterByName (plugin, name);

    if (parameter == nullptr)
    {
        ADD_FAILURE() << "no parameter named " << name;
        static juce::AudioParameterFloat placeholder { juce::ParameterID { "missing", 1 }, "missing", 0.0f, 1.0f, 0.0f };
        return placeholder;
    }

    return *parameter;
}

void HostedNovuSession::setParameterText (const juce::String& name, const juce::String& text)
{
    auto& parameter = getParameter (name);
    // setValue, unlike setHostedParameter, does not notify the host or its listeners.
    parameter.setValue (parameter.getValueForText (text));
}

void HostedNovuSession::setParameterValue (const juce::String& name, float normalisedValue)
{
    getParameter (name).setValue (normalisedValue);
}
} // namespace novu::test
