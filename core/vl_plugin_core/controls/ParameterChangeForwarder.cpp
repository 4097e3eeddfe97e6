namespace vl::pluginCore
{

ParameterChangeForwarder::ParameterChangeForwarder (juce::AudioProcessorValueTreeState& stateToUse,
                                                    const juce::StringArray& ids,
                                                    Callback callbackToUse)
    : state (stateToUse), parameterIDs (ids), callback (std::move (callbackToUse))
{
    parameterIDs.removeDuplicates (false);

    for (const auto& id : parameterIDs)
        state.addParameterListener (id, this);
}

ParameterChangeForwarder::~ParameterChangeForwarder()
{
    // The state's listener list is locked while it calls a listener, so once this returns no call
    // is running or can start.
    for (const auto& id : parameterIDs)
        state.removeParameterListener (id, this);
}

void ParameterChangeForwarder::parameterChanged (const juce::String& parameterID, float newValue)
{
    callback (parameterID, newValue);
}

} // namespace vl::pluginCore
