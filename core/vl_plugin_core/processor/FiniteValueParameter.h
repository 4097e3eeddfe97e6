#pragma once

namespace vl::pluginCore
{

/** One of the framework's parameter classes (`juce::AudioParameterFloat`, `juce::AudioParameterInt`
    or `juce::AudioParameterBool`, constructed with the same arguments) that never takes, shows or
    stores a value that is not a finite number.

    A host may send NaN (a modulator or an automation curve computing 0/0): the framework's VST3
    wrapper clamps a host's value into 0..1, which a NaN passes unchanged, and the audio path, the
    value texts and the saved state would all take it. Here a value that is not a finite number
    leaves the parameter as it is, whichever way it comes in: the host's set, a text such as "nan"
    or "inf" typed into a control, a value converted for a restored state.

    Every conversion between the normalised and the real value goes through the range this class
    hands out, which maps a non-finite value to the parameter's current one: a set to NaN then
    stores the value the parameter already has, and the text of NaN is the current value's text.
    A switch stores what it is given without converting it, so a switch that was handed a
    non-finite value puts its last finite one straight back. The host believes it set the
    value it sent, so it is told, from the message thread, the value the parameter kept.

    Copies of the range refer to this parameter: they must not outlive it (controls and
    attachments, which live in the editor, never do). */
template <typename ParameterType>
class FiniteValueParameter final : public ParameterType,
                                   private juce::AudioProcessorParameter::Listener,
                                   private juce::AsyncUpdater
{
public:
    template <typename... Args>
    explicit FiniteValueParameter (Args&&... args)
        : ParameterType (std::forward<Args> (args)...),
          guardedRange (makeGuardedRange (ParameterType::getNormalisableRange())),
          lastFiniteValue (asParameter().getValue())
    {
        this->addListener (this);
    }

    ~FiniteValueParameter() override
    {
        this->removeListener (this);
        cancelPendingUpdate();
    }

    const juce::NormalisableRange<float>& getNormalisableRange() const override { return guardedRange; }

private:
    /** float, int or bool: the parameter's own value type. */
    using Value = decltype (std::declval<const ParameterType&>().get());

    /** The framework's parameter interface, through which its private overrides are reached. */
    juce::AudioProcessorParameter& asParameter() noexcept { return *this; }

    float getCurrentValue() const noexcept { return static_cast<float> (this->get()); }

    /** The framework's range, with a value that is not a finite number snapped to the current one. */
    juce::NormalisableRange<float> makeGuardedRange (const juce::NormalisableRange<float>& original)
    {
        juce::NormalisableRange<float> range (
            original.start,
            original.end,
            [original] (float, float, float proportion) { return original.convertFrom0to1 (proportion); },
            [original] (float, float, float value) { return original.convertTo0to1 (value); },
            [original, this] (float, float, float value) {
                return std::isfinite (value) ? original.snapToLegalValue (value) : getCurrentValue();
            });

        // The conversions are the functions above; these stay readable for controls that build
        // their own ranges from them.
        range.interval = original.interval;
        range.skew = original.skew;
        range.symmetricSkew = original.symmetricSkew;
        return range;
    }

    void valueChanged (Value) override
    {
        const auto stored = asParameter().getValue();

        if (std::isfinite (stored))
            lastFiniteValue = stored;
        else
            asParameter().setValue (lastFiniteValue); // only a switch gets here: it stores unconverted
    }

    void parameterValueChanged (int, float announcedValue) override
    {
        // Whoever sets a value announces it to the listeners, the host's wrapper among them; the
        // wrapper ignores what it set itself, so the answer waits for the message thread.
        if (! std::isfinite (announcedValue))
            triggerAsyncUpdate();
    }

    void parameterGestureChanged (int, bool) override {}

    void handleAsyncUpdate() override { this->sendValueChangedMessageToListeners (asParameter().getValue()); }

    const juce::NormalisableRange<float> guardedRange;
    std::atomic<float> lastFiniteValue;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteValueParameter)
};

} // namespace vl::pluginCore
