#pragma once

#include <vl_plugin_core/vl_plugin_core.h>

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

/** Writes into the Standalone application's settings what the user changes, as it changes: the
    audio set-up, the muted input, the plug-in's state and the window's position. The settings then
    save themselves a few seconds later, so a crash or a power cut loses at most those seconds; the
    framework's window and plug-in holder write these values only as the application quits.

    Make it after the window and destroy it before; message thread only. */
class StandaloneStateKeeper final : private juce::ChangeListener,
                                    private juce::Value::Listener,
                                    private juce::AudioProcessorListener,
                                    private juce::ComponentListener,
                                    private juce::AsyncUpdater
{
public:
    StandaloneStateKeeper (juce::StandaloneFilterWindow&, juce::PropertySet& settings);
    ~StandaloneStateKeeper() override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void valueChanged (juce::Value&) override;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override;
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentChildrenChanged (juce::Component&) override;
    void handleAsyncUpdate() override;

    /** Listens to the holder's current plug-in: "Reset to default state" replaces it. */
    void followCurrentProcessor();

    juce::StandaloneFilterWindow& window;
    juce::StandalonePluginHolder& holder;
    juce::PropertySet& settings;
    juce::Value muteInput;
    juce::AudioProcessor* listenedProcessor = nullptr;

    JUCE_DECLARE_NON_COPYABLE (StandaloneStateKeeper)
};
