#pragma once

namespace vl::pluginCore
{

/** Listens to some parameters of a state for its owner and hands every change to a callback, on
    the thread that made it, from its construction to its destruction.

    Controls hold one as a member instead of registering themselves: the audio thread may call a
    listener at any moment, and a control that registered itself in a base class's constructor
    would be called through its virtual table while a derived class's constructor (or destructor)
    is still rewriting it. This class is final, so its own table is complete before it registers;
    the callback must only touch members of the owner that already exist, never its virtual
    functions. Declare it after what the callback uses, so that it goes first.
*/
class ParameterChangeForwarder final : public juce::AudioProcessorValueTreeState::Listener
{
public:
    using Callback = std::function<void (const juce::String& parameterID, float newValue)>;

    /** Listens to each ID once (duplicates are ignored). */
    ParameterChangeForwarder (juce::AudioProcessorValueTreeState& state, const juce::StringArray& parameterIDs, Callback callback);
    ~ParameterChangeForwarder() override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

private:
    juce::AudioProcessorValueTreeState& state;
    juce::StringArray parameterIDs;
    const Callback callback;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterChangeForwarder)
};

} // namespace vl::pluginCore
