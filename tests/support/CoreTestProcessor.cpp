/*
 * Builds a small test product on the core processor base, plus the helpers tests drive it through.
 * The constructor hands the base a six-parameter layout and preset folders below the
 * application-data folders. The overrides only count and log what the base calls, so tests read
 * the counters and events to see which calls came and in what order. The free functions make a
 * processor with listeners registered, take its state blob, detect a pending reset and compare
 * bypassed output with ramp input.
 */
#include "CoreTestProcessor.h"

namespace novu::test
{
// Factory and designer presets sit under the common folder and user presets under the user folder;
// the init preset lives in the factory folder.
vl::pluginCore::PresetFolders makeTestPresetFolders()
{
    const auto user = vl::pluginCore::getUserAppDataFolder().getChildFile ("Velmor").getChildFile ("Novu");
    const auto common = vl::pluginCore::getCommonAppDataFolder().getChildFile ("Velmor").getChildFile ("Novu");

    vl::pluginCore::PresetFolders folders;
    folders.factoryFolder = common.getChildFile ("presets");
    folders.userFolder = user.getChildFile ("presets");
    folders.designerFolder = common.getChildFile ("DesignersPresets");
    folders.initPresetFile = folders.factoryFolder.getChildFile ("Init.vlpreset");
    folders.presetExtension = ".vlpreset";
    return folders;
}

juce::AudioProcessorValueTreeState::ParameterLayout CoreTestProcessor::createLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "wet", 1 }, "wet", juce::NormalisableRange<float> (-60.0f, 0.0f), -6.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "dry", 1 }, "dry", juce::NormalisableRange<float> (-60.0f, 0.0f), -6.0f));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "size", 1 }, "Size", juce::NormalisableRange<float> (0.0f, 100.0f), 80.0f));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "freeze", 1 }, "Freeze", false));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "wetEnabled", 1 }, "Enable Wet Signal", true));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "dryEnabled", 1 }, "Enable Dry Signal", true));
    return layout;
}

CoreTestProcessor::CoreTestProcessor()
    : vl::pluginCore::PluginProcessor (createLayout(), makeTestPresetFolders())
{
}

void CoreTestProcessor::reset()
{
    ++resetCount;
    events.add ("reset");
}

void CoreTestProcessor::processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    ++processCount;
    events.add ("process");

    // Half of the smallest normal float is a denormal unless flush-to-zero is on.
    volatile float smallestNormal = std::numeric_limits<float>::min();
    // Volatile keeps the multiply from being folded at compile time, so it runs under the thread's
    // floating-point mode during processing.
    volatile float half = smallestNormal * 0.5f;
    denormalsFlushedInProcess = (half == 0.0f);
}

// The value is mapped through the parameter's own range, so size 40 on 0..100 goes to the host as
// 0.4.
void CoreTestProcessor::setPlain (const juce::String& id, float value)
{
    auto* parameter = parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// The raw value is already plain, so no conversion back is needed.
float CoreTestProcessor::getPlain (const juce::String& id) const
{
    return parameters.getRawParameterValue (id)->load();
}
std::unique_ptr<CoreTestProcessor> makeCoreTestProcessor()
{
    auto processor = std::make_unique<CoreTestProcessor>();
    // The listeners are registered after construction is complete.
    processor->addParameterListeners();
    return processor;
}

juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Any reset the base makes while handling this 16-sample silent block shows as a higher count.
bool consumeReset (CoreTestProcessor& processor)
{
    const auto before = processor.resetCount;
    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return processor.resetCount > before;
}

bool bypassLeavesRampsUnchanged (juce::AudioProcessor& processor, int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    fillWithRamps (buffer);
    // A copy taken before processing, so the comparison sees the original ramps.
    const juce::AudioBuffer<float> input (buffer);
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);

    // Exact comparison: any change, even the smallest, returns false at the first differing
    // sample.
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            if (buffer.getSample (channel, i) != input.getSample (channel, i))
                return false;

    return true;
}

// Each sample is (channel + 1) * 1000 + index, so channel 1 sample 5 holds 2005; channels stay
// distinct while the buffer is shorter than 1000 samples.
void fillWithRamps (juce::AudioBuffer<float>& buffer)
{
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, (float) (channel + 1) * 1000.0f + (float) i);
}
} // namespace novu::test
