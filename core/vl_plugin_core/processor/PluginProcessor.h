#pragma once

namespace vl::pluginCore
{

/** The base of the product's audio processor: the parameter state "PARAMS" with its undo manager,
    the presets manager, the interface translation, a share of the settings store, the locked
    parameters, the one-shot engine reset after a restore, a latency-compensating bypass, one fixed
    program, the version texts and the host state. The product fills the pure hooks.

    The plug-in entry point constructs the product's processor through createPluginProcessor() and
    then calls addParameterListeners() once.
*/
class PluginEditor;

class PluginProcessor : public juce::AudioProcessor,
                        public juce::AudioProcessorValueTreeState::Listener
{
public:
    PluginProcessor (juce::AudioProcessorValueTreeState::ParameterLayout, PresetFolders);
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    void reset() override = 0;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    /** The state document with the locks and the current preset, as a host keeps it; in the
        compact form when that one would not restore (see readHostStateXml). */
    void getStateInformation (juce::MemoryBlock& destination) override;
    /** Applies a host's state; the locks it names are kept once each. */
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /** Registers this processor as listener of every parameter that has an ID. */
    virtual void addParameterListeners();
    /** Base address of the update server's release-notes resources. */
    virtual juce::String getUpdateUrl() const = 0;
    /** The product page the change-log panel opens. */
    virtual juce::String getProductPageUrl() const = 0;
    /** Prepares the product's engine; called first by prepareToPlay. */
    virtual void prepareAudio (double sampleRate, int maximumBlockSize) = 0;
    /** The largest delay, in samples, that the bypass must compensate for this configuration. */
    virtual int getBypassDelaySamples (const juce::dsp::ProcessSpec&) = 0;
    /** The product's block processing, inside the denormal protection. */
    virtual void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&) = 0;
    virtual int getProductYear() const = 0;
    /** The About box text. */
    virtual juce::String getVersionText() const;
    virtual juce::String getAdditionalInfoText() const { return {}; }
    virtual bool isBetaVersion() const { return false; }
    virtual int getBetaNumber() const { return 0; }
    /** Constructs the product's editor (ownership to the caller); null when the product has none. */
    virtual PluginEditor* createPluginEditor() = 0;
    /** The state document: root element, remembered editor size and the "PARAMS" child, which
        holds every parameter's value as it is when asked. */
    virtual std::unique_ptr<juce::XmlElement> createStateXml();
    /** Applies a state document of this plug-in; the locked parameters keep their values. */
    virtual void restoreStateFromXml (const juce::XmlElement&);
    virtual std::unique_ptr<juce::XmlElement> createPresetInfoXml();

    //==============================================================================
    /** Marks the current preset edited on any parameter change (see PresetsManager::markEdited). */
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    /** Tells the host and the other listeners that the state changed where no parameter shows it
        (the editor's size, the locks, the current preset, its edit mark), gathering quick
        successions into few reports (see StateChangeReporter). A state the host is restoring is
        not reported back to it. Any thread. */
    void stateChangedOutsideParameters();

    juce::String getVersionString() const;
    juce::String getCompanyName() const { return identity::companyName; }
    /** The name without " _-:", the root tag of the state document. */
    juce::String getNameWithoutSeparators() const;
    /** True when the element's tag is this plug-in's root tag (letter case ignored). */
    bool isStateXmlOfThisPlugin (const juce::XmlElement&) const;

    /** Larger remembered editor sizes in a state document are treated as unset. */
    static constexpr int largestEditorDimension = 16384;

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;
    LocalisedStringsManager localisedStrings;

private:
    juce::SharedResourcePointer<SettingsStore> settingsStore;

public:
    juce::UndoManager undoManager;
    PresetsManager presetsManager;
    int editorWidth = -1;
    int editorHeight = -1;
    juce::StringArray lockedParameterIds;

private:
    void addCurrentPresetTo (juce::XmlElement&) const;

    /** The state reduced to what a restore applies: the editor size, every parameter's value, the
        locks of parameters, each once, and the current preset. It always reads back whole. */
    std::unique_ptr<juce::XmlElement> createCompactStateXml();

    std::atomic<bool> resetRequested { false };
    std::atomic<int> hostRestoresUnderway { 0 };
    StateChangeReporter stateChangeReporter { *this };
    int bypassDelayCapacity = 0;
    std::unique_ptr<juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::None>> bypassDelayLine;
    int bypassDelayChannels = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};

} // namespace vl::pluginCore

/** Defined by the product: returns a new instance of its processor (ownership to the caller). */
vl::pluginCore::PluginProcessor* createPluginProcessor();
