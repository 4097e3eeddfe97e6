#pragma once

namespace vl::pluginCore
{

/** A parameter that never takes, shows or stores a value that is not a finite number: one of the
    framework's parameter classes (`juce::AudioParameterFloat`, `juce::AudioParameterInt` or
    `juce::AudioParameterBool`, built from the same arguments) behind a guard that the host, the
    editor and the parameter state see in its place.

    A host may send NaN (a modulator or an automation curve computing 0/0): the framework's VST3
    wrapper clamps a host's value into 0..1, which a NaN passes unchanged, and the framework's
    parameters would hand it to the audio path, the value texts and the saved state. Here a value
    that is not a finite number leaves the parameter as it is, whichever way it comes: the host's
    set, the text of such a value, a text such as "nan" or "inf" typed into a control. The host
    believes it set the value it sent, so it is told, from the message thread, the value kept.

    The guarded parameter holds the value and does every conversion, so the texts, steps and
    ranges are the framework's own. The audio path reads the value from it (getGuardedParameter);
    everything else goes through the guard. */
template <typename ParameterType>
class FiniteValueParameter final : public juce::RangedAudioParameter,
                                   private juce::AsyncUpdater
{
public:
    template <typename... Args>
    explicit FiniteValueParameter (Args&&... args)
        : FiniteValueParameter (std::make_unique<ParameterType> (std::forward<Args> (args)...))
    {
    }

    ~FiniteValueParameter() override { cancelPendingUpdate(); }

    /** The framework parameter inside, for reading its value (`get`) on any thread. */
    const ParameterType& getGuardedParameter() const noexcept { return *guarded; }

    float getValue() const override { return inside().getValue(); }

    void setValue (float newValue) override
    {
        if (std::isfinite (newValue))
            inside().setValue (newValue);
        else
            triggerAsyncUpdate(); // whoever set it announces it; the answer follows
    }

    float getDefaultValue() const override { return inside().getDefaultValue(); }
    int getNumSteps() const override { return inside().getNumSteps(); }
    bool isDiscrete() const override { return inside().isDiscrete(); }
    bool isBoolean() const override { return inside().isBoolean(); }
    juce::StringArray getAllValueStrings() const override { return inside().getAllValueStrings(); }
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return guarded->getNormalisableRange(); }

    /** The text of a value that is not a finite number is the current value's text. */
    juce::String getText (float normalisedValue, int maximumLength) const override
    {
        return inside().getText (std::isfinite (normalisedValue) ? normalisedValue : getValue(), maximumLength);
    }

    /** A text that reads as no finite number ("nan", "inf", "1e39", an exponent of many digits)
        gives the current value, unless the parameter shows that text itself at an end of its
        range (a level's "-inf"). */
    float getValueForText (const juce::String& text) const override
    {
        const auto trimmed = text.trim();

        if ((hasReadableExponent (trimmed) && std::isfinite (trimmed.getFloatValue())) || trimmed == getText (0.0f, 0)
            || trimmed == getText (1.0f, 0))
            return inside().getValueForText (text);

        return getValue();
    }

private:
    explicit FiniteValueParameter (std::unique_ptr<ParameterType> parameterToGuard)
        : juce::RangedAudioParameter (juce::ParameterID { parameterToGuard->paramID, parameterToGuard->getVersionHint() },
                                      parameterToGuard->name,
                                      juce::AudioProcessorParameterWithIDAttributes()
                                          .withLabel (parameterToGuard->label)
                                          .withCategory (parameterToGuard->getCategory())
                                          .withMeta (parameterToGuard->isMetaParameter())
                                          .withAutomatable (parameterToGuard->isAutomatable())
                                          .withInverted (parameterToGuard->isOrientationInverted())),
          guarded (std::move (parameterToGuard))
    {
    }

    /** The framework's parameter interface of the guarded parameter, through which its own
        (private) overrides are reached. */
    juce::AudioProcessorParameter& inside() noexcept { return *guarded; }
    const juce::AudioProcessorParameter& inside() const noexcept { return *guarded; }

    void handleAsyncUpdate() override { sendValueChangedMessageToListeners (getValue()); }

    const std::unique_ptr<ParameterType> guarded;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteValueParameter)
};

} // namespace vl::pluginCore
