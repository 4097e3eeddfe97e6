#pragma once

namespace vl::pluginCore
{

/** Carries values of one or more parameters to a control from whatever thread changes them.

    A change made on the message thread is applied at once; a change from any other thread (the
    audio or automation thread) is kept in a table and applied by the next asynchronous update.
    Derived classes apply a value in setValueFromParameter(), which is only ever called on the
    message thread. The parameters are listened to through a member (see ParameterChangeForwarder),
    so a change on another thread never calls into a derived class while it is being built or torn
    down.
*/
class AttachedParamsControlBase : public juce::AsyncUpdater
{
public:
    AttachedParamsControlBase (juce::AudioProcessorValueTreeState& state, const juce::StringArray& parameterIDs);
    ~AttachedParamsControlBase() override;

    /** Called on the thread that changed the parameter, with its denormalised value. */
    void parameterChanged (const juce::String& parameterID, float newValue);

    /** Applies one denormalised value to the control, on the message thread. */
    virtual void setValueFromParameter (const juce::String& parameterID, float value) = 0;

    void handleAsyncUpdate() override;

protected:
    juce::AudioProcessorValueTreeState& state;
    const juce::StringArray parameterIDs;

private:
    juce::CriticalSection lock;
    juce::HashMap<juce::String, float> pendingValues; // latest value of every parameter seen so far

    // Last, so that it stops listening before anything it calls goes.
    ParameterChangeForwarder parameterListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedParamsControlBase)
};

} // namespace vl::pluginCore
