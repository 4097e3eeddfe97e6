namespace vl::pluginCore
{

AttachedParamsControlBase::AttachedParamsControlBase (juce::AudioProcessorValueTreeState& stateToUse,
                                                      const juce::StringArray& ids)
    : state (stateToUse),
      parameterIDs (ids),
      parameterListener (stateToUse, ids, [this] (const juce::String& id, float value) { parameterChanged (id, value); })
{
}

AttachedParamsControlBase::~AttachedParamsControlBase()
{
    cancelPendingUpdate();
}

void AttachedParamsControlBase::parameterChanged (const juce::String& parameterID, float newValue)
{
    {
        const juce::ScopedLock sl (lock);
        pendingValues.set (parameterID, newValue);
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // Values that another thread left for the pending update go out together with this one,
        // so none of them waits for an update that may never come.
        if (isUpdatePending())
            handleUpdateNowIfNeeded();
        else
            setValueFromParameter (parameterID, newValue);
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void AttachedParamsControlBase::handleAsyncUpdate()
{
    // Copy first: the control's own work (and the host calls it may make) must not run while a
    // thread that changes a parameter could be waiting for the lock.
    std::vector<std::pair<juce::String, float>> values;

    {
        const juce::ScopedLock sl (lock);

        for (juce::HashMap<juce::String, float>::Iterator entry (pendingValues); entry.next();)
            values.emplace_back (entry.getKey(), entry.getValue());
    }

    for (const auto& [parameterID, value] : values)
        setValueFromParameter (parameterID, value);
}

} // namespace vl::pluginCore
