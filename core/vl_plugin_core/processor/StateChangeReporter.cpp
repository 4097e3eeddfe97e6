/*
 * Reports non-parameter state changes to the host at most once per interval: a change made off the
 * message thread comes back through an async update, the first change reports at once and starts
 * the timer, and later changes only set pending for the timer's next tick.
 */
namespace vl::pluginCore
{

StateChangeReporter::StateChangeReporter (juce::AudioProcessor& processorToReport) : processor (processorToReport) {}

StateChangeReporter::~StateChangeReporter()
{
    cancelPendingUpdate();
    stopTimer();
}

void StateChangeReporter::changed()
{
    if (! juce::MessageManager::existsAndIsCurrentThread())
    {
        triggerAsyncUpdate();
        return;
    }

    if (isTimerRunning())
    {
        pending = true;
        return;
    }

    report();
    startTimer (intervalMs);
}

void StateChangeReporter::handleAsyncUpdate()
{
    changed();
}

void StateChangeReporter::timerCallback()
{
    // A tick with no change since the last report stops the timer, so the next change reports at
    // once.
    if (! pending)
    {
        stopTimer();
        return;
    }

    pending = false;
    report();
}

void StateChangeReporter::report()
{
    processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

} // namespace vl::pluginCore
