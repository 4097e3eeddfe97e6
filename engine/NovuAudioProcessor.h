#pragma once

#include "PreDelayTiming.h"
#include "ReverbEngine.h"

#include <vl_plugin_core/vl_plugin_core.h>

/** Novu's audio processor: owns the reverb engine, turns the parameters into its control targets
    once per block, follows the host tempo for the synced pre-delay and mixes the dry signal back.
    The core library's base holds the parameter state, presets, settings and host state. */
class NovuAudioProcessor : public vl::pluginCore::PluginProcessor
{
public:
    /** Output gain applied to dry and wet alike. */
    static constexpr float outputGain = 2.0f;
    /** Ramp of the dry and wet gains. */
    static constexpr double levelRampSeconds = 0.01;
    /** Input beyond ±100 (+40 dBFS) is no audio; it is held there, and NaN becomes silence. */
    static constexpr float largestInputLevel = 100.0f;

    /** The host is detected from the running application; tests may pose as another host. */
    explicit NovuAudioProcessor (const juce::PluginHostType& host = {});
    ~NovuAudioProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override;
    void releaseResources() override {}
    double getTailLengthSeconds() const override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;
    void reset() override;

    juce::String getUpdateUrl() const override;
    juce::String getProductPageUrl() const override;
    void prepareAudio (double sampleRate, int maximumBlockSize) override;
    int getBypassDelaySamples (const juce::dsp::ProcessSpec&) override;
    void processAudio (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    int getProductYear() const override;
    juce::String getVersionText() const override;

    bool hasEditor() const override { return true; }
    vl::pluginCore::PluginEditor* createPluginEditor() override;

private:
    static void limitInput (juce::AudioBuffer<float>&) noexcept;
    void followTransport (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position);
    void updatePreDelay (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position);
    void updateEngineTargets();
    float levelToGain (float levelDb, bool enabled) const noexcept;

    juce::PluginHostType hostType;
    juce::int64 previousTimeInSamples = 0, lastTimeInSamples = 0;
    double lastBpm = 0.0, previousBpm = 0.0;
    int largestBlockSize = 0;
    PreDelayTiming preDelayTiming;
    ReverbEngine engine;
    double sampleRate = 0.0;
    juce::AudioBuffer<float> dryBuffer;
    static constexpr float levelFloorDb = -60.0f;
    juce::LinearSmoothedValue<float> dryGain, wetGain;

    const juce::AudioParameterFloat* predelayFreeTime = nullptr;
    const juce::AudioParameterInt* predelayNoteTime = nullptr;
    const juce::AudioParameterBool* predelaySyncOption = nullptr;
    const juce::AudioParameterFloat* feedback = nullptr;
    const juce::AudioParameterFloat* size = nullptr;
    const juce::AudioParameterFloat* diffusion = nullptr;
    const juce::AudioParameterBool* freeze = nullptr;
    const juce::AudioParameterFloat* lowCut = nullptr;
    const juce::AudioParameterFloat* hiCut = nullptr;
    const juce::AudioParameterInt* pitchNote1 = nullptr;
    const juce::AudioParameterInt* pitchNote2 = nullptr;
    const juce::AudioParameterFloat* pitchShift1Gain = nullptr;
    const juce::AudioParameterFloat* pitchShift2Gain = nullptr;
    const juce::AudioParameterFloat* freqShiftGain = nullptr;
    const juce::AudioParameterFloat* freqShiftFreq = nullptr;
    const juce::AudioParameterBool* pitchShift1Reverse = nullptr;
    const juce::AudioParameterBool* pitchShift2Reverse = nullptr;
    const juce::AudioParameterBool* freqShiftReverse = nullptr;
    const juce::AudioParameterFloat* width = nullptr;
    const juce::AudioParameterFloat* mod = nullptr;
    const juce::AudioParameterFloat* dry = nullptr;
    const juce::AudioParameterBool* dryEnabled = nullptr;
    const juce::AudioParameterFloat* wet = nullptr;
    const juce::AudioParameterBool* wetEnabled = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NovuAudioProcessor)
};
