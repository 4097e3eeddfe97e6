#include "StandaloneStateKeeper.h"

StandaloneStateKeeper::StandaloneStateKeeper (juce::StandaloneFilterWindow& w, juce::PropertySet& s)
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
    cancelPendingUpdate();

    // A plug-in that has been replaced was deleted with its listeners.
    if (listenedProcessor != nullptr && listenedProcessor == holder.processor.get())
        listenedProcessor->removeListener (this);

    window.removeComponentListener (this);
    muteInput.removeListener (this);
    holder.deviceManager.removeChangeListener (this);
}

void StandaloneStateKeeper::followCurrentProcessor()
{
    auto* current = holder.processor.get();

    if (current == listenedProcessor)
        return;

    listenedProcessor = current;

    if (current != nullptr)
    {
        current->addListener (this);
        triggerAsyncUpdate();
    }
}

void StandaloneStateKeeper::changeListenerCallback (juce::ChangeBroadcaster*)
{
    holder.saveAudioDeviceState();
}

void StandaloneStateKeeper::valueChanged (juce::Value&)
{
    holder.saveAudioDeviceState();
}

// The plug-in tells its listeners on whichever thread changed it; its state is taken on the
// message thread, once for any number of changes in between.
void StandaloneStateKeeper::audioProcessorParameterChanged (juce::AudioProcessor*, int, float)
{
    triggerAsyncUpdate();
}

void StandaloneStateKeeper::audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&)
{
    triggerAsyncUpdate();
}

void StandaloneStateKeeper::handleAsyncUpdate()
{
    holder.savePluginState();
}

void StandaloneStateKeeper::componentMovedOrResized (juce::Component&, bool wasMoved, bool)
{
    // The keys and values the framework's window writes as it closes.
    if (wasMoved)
    {
        settings.setValue ("windowX", window.getX());
        settings.setValue ("windowY", window.getY());
    }
}

void StandaloneStateKeeper::componentChildrenChanged (juce::Component&)
{
    followCurrentProcessor();
}
