#include "StandaloneStateKeeper.h"

StandaloneStateKeeper::StandaloneStateKeeper (juce::StandaloneFilterWindow& w, vl::pluginCore::StrictPropertiesFile& s)
    : window (w), holder (*w.getPluginHolder()), settings (s)
{
    holder.deviceManager.addChangeListener (this);
    muteInput.referTo (holder.getMuteInputValue());
    muteInput.addListener (this);
    window.addComponentListener (this);
    followCurrentProcessor();
}

StandaloneStateKeeper::~StandaloneStateKeeper()
{
    stopTimer();
    cancelPendingUpdate();

    // A plug-in that has been replaced was deleted with its listeners.
    if (auto* processor = holder.processor.get())
        processor->removeListener (this);

    window.removeComponentListener (this);
    muteInput.removeListener (this);
    holder.deviceManager.removeChangeListener (this);
}

void StandaloneStateKeeper::followCurrentProcessor()
{
    // Adding a listener twice keeps it once, so the plug-in in place is listened to whether or not
    // it is the one listened to before.
    if (auto* processor = holder.processor.get())
    {
        processor->addListener (this);
        pluginStateChanged();
    }
}

void StandaloneStateKeeper::pluginStateChanged()
{
    pluginStateUnsaved = true;

    if (juce::MessageManager::existsAndIsCurrentThread())
        scheduleSave();
    else
        triggerAsyncUpdate();
}

void StandaloneStateKeeper::scheduleSave()
{
    if (! isTimerRunning())
        startTimer (saveDelayMs);
}

void StandaloneStateKeeper::changeListenerCallback (juce::ChangeBroadcaster*)
{
    audioSetupUnsaved = true;
    scheduleSave();
}

void StandaloneStateKeeper::valueChanged (juce::Value&)
{
    audioSetupUnsaved = true;
    scheduleSave();
}

// The plug-in tells its listeners on whichever thread changed it.
void StandaloneStateKeeper::audioProcessorParameterChanged (juce::AudioProcessor*, int, float)
{
    pluginStateChanged();
}

void StandaloneStateKeeper::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&)
{
    pluginStateChanged();
}

void StandaloneStateKeeper::handleAsyncUpdate()
{
    scheduleSave();
}

void StandaloneStateKeeper::componentMovedOrResized (juce::Component&, bool wasMoved, bool)
{
    if (wasMoved)
    {
        windowPositionUnsaved = true;
        scheduleSave();
    }
}

void StandaloneStateKeeper::componentChildrenChanged (juce::Component&)
{
    followCurrentProcessor();
}

void StandaloneStateKeeper::timerCallback()
{
    stopTimer();

    // The keys and values the framework's window and holder write as the application quits.
    if (pluginStateUnsaved.exchange (false))
        holder.savePluginState();

    if (std::exchange (audioSetupUnsaved, false))
        holder.saveAudioDeviceState();

    if (std::exchange (windowPositionUnsaved, false))
    {
        settings.setValue ("windowX", window.getX());
        settings.setValue ("windowY", window.getY());
    }

    settings.saveIfNeeded();
}
