#pragma once

#include <vl_plugin_core/vl_plugin_core.h>

namespace novu::test
{
/** Preset folders of a test below the application-data folders in force (see ScopedDataRoot). */
vl::pluginCore::PresetFolders makeTestPresetFolders();

/** A small product on the core processor base: levels "wet" and "dry" (dB), "size" (0..100),
    switches "freeze", "wetEnabled" and "dryEnabled". It records what the base asks of it. */
class CoreTestProcessor : public vl::pluginCore::PluginProcessor
{
public:
    CoreTestProcessor();

    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout();

    void releaseResources() override {}
    double getTailLengthSeconds() const override { return 0.0; }
    void reset() override;

    juce::String getUpdateUrl() const override { return "https://updates.example/releaseNotes/test"; }
    juce::String getProductPageUrl() const override { return "https://updates.example/product/test"; }
    void prepareAudio (double, int) override { ++prepareCount; }
    int getBypassDelaySamples (const juce::dsp::ProcessSpec&) override { return bypassDelaySamples; }
    void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    int getProductYear() const override { return 2020; }
    bool isBetaVersion() const override { return beta; }
    int getBetaNumber() const override { return betaNumber; }
    vl::pluginCore::PluginEditor* createPluginEditor() override { return nullptr; }

    /** Sets a parameter from its plain (unnormalised) value, as a host or the editor would. */
    void setPlain (const juce::String& id, float value);
    float getPlain (const juce::String& id) const;

    int bypassDelaySamples = 0;
    bool beta = false;
    int betaNumber = 0;

    int prepareCount = 0;
    int resetCount = 0;
    int processCount = 0;
    juce::StringArray events; ///< "reset" and "process", in order
    bool denormalsFlushedInProcess = false;
};

/** A test processor as the plug-in entry point hands it out: listeners registered. */
std::unique_ptr<CoreTestProcessor> makeCoreTestProcessor();

/** The processor's host state blob. */
juce::MemoryBlock saveState (juce::AudioProcessor&);

/** Runs one silent block; true when the engine was reset before it (a pending restore). */
bool consumeReset (CoreTestProcessor&);

/** True when the bypassed processor hands every channel of a ramp-filled buffer back unchanged. */
bool bypassLeavesRampsUnchanged (juce::AudioProcessor&, int numChannels, int numSamples);

/** Fills every channel with a distinct ramp so that delays and channel mix-ups show. */
void fillWithRamps (juce::AudioBuffer<float>&);

/** Counts the change gestures the host sees, per parameter index. */
struct GestureCounter : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++begins[index]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++ends[index]; }

    std::map<int, int> begins, ends;
};

/** Records the presets manager's listener calls as "name:detail" texts. */
struct RecordingPresetsListener : vl::pluginCore::PresetsManager::Listener
{
    RecordingPresetsListener (juce::String nameToUse, juce::StringArray& sharedLog)
        : name (std::move (nameToUse)), log (sharedLog) {}

    void presetLoaded (vl::pluginCore::PresetsManager&, const juce::File& preset) override
    {
        log.add (name + ":loaded:" + preset.getFileName());
    }

    void presetDirtyChanged (vl::pluginCore::PresetsManager&, bool isDirty) override
    {
        log.add (name + ":dirty:" + (isDirty ? "1" : "0"));
    }

    juce::String name;
    juce::StringArray& log;
};
} // namespace novu::test
