#pragma once

#include <vl_plugin_core/vl_plugin_core.h>

/** Novu's audio processor on the core processor base. For now it passes the audio through
    unchanged; the reverb engine takes over processAudio. */
class NovuAudioProcessor : public vl::pluginCore::PluginProcessor
{
public:
    NovuAudioProcessor();

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override { return "Novu"; }
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    double getTailLengthSeconds() const override { return std::numeric_limits<double>::infinity(); }
    void reset() override {}

    juce::String getUpdateUrl() const override;
    juce::String getProductPageUrl() const override;
    void prepareAudio (double sampleRate, int maximumBlockSize) override;
    int getBypassDelaySamples (const juce::dsp::ProcessSpec&) override { return 0; }
    void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    int getProductYear() const override { return 2020; }
    juce::String getVersionText() const override;

    // No editor yet: hosts show their generic parameter view.
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createPluginEditor() override { return nullptr; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NovuAudioProcessor)
};
