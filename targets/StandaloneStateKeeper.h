#pragma once

#include <vl_plugin_core/vl_plugin_core.h>

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

/** Writes into the Standalone application's settings file what the user changes, as they go: the
    audio set-up, the muted input, the plug-in's state and the window's position. The framework's
    window and plug-in holder write these values only as the application quits.

    The first change not yet saved starts a delay, after which everything changed meanwhile is
    taken and the file written: a crash or a power cut loses at most those seconds, however long the
    user goes on turning a knob, and the state is taken once per save rather than at every step of
    a turn. A change that has not been written when the keeper goes is dropped with it: the
    application's quit writes everything.

    Make it after the window and destroy it before; message thread only. */
class StandaloneStateKeeper final : private juce::ChangeListener,
                                    private juce::Value::Listener,
                                    private juce::AudioProcessorListener,
                                    private juce::ComponentListener,
                                    private juce::AsyncUpdater,
                                    private juce::Timer
{
public:
    StandaloneStateKeeper (juce::StandaloneFilterWindow&, vl::pluginCore::StrictPropertiesFile& settings);
    ~StandaloneStateKeeper() override;

    /** From the first change not yet saved to the file's save. */
    static constexpr int saveDelayMs = vl::pluginCore::StandaloneAppSettings::millisecondsBeforeSaving;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void valueChanged (juce::Value&) override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentChildrenChanged (juce::Component&) override;
    void handleAsyncUpdate() override;
    void timerCallback() override;

    /** Listens to the holder's current plug-in: "Reset to default state" replaces it, possibly
        with one built at the same address, so the pointer tells nothing. */
    void followCurrentProcessor();

    /** Called on any thread when the plug-in's state changed. */
    void pluginStateChanged();

    /** Starts the delay unless a change not yet saved started it already. */
    void scheduleSave();

    juce::StandaloneFilterWindow& window;
    juce::StandalonePluginHolder& holder;
    vl::pluginCore::StrictPropertiesFile& settings;
    juce::Value muteInput;

    // What changed since the last save.
    std::atomic<bool> pluginStateUnsaved { false };
    bool audioSetupUnsaved = false;
    bool windowPositionUnsaved = false;

    JUCE_DECLARE_NON_COPYABLE (StandaloneStateKeeper)
};
