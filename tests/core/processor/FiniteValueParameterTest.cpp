// The guard around the framework's parameters: a set to a value that is not a finite number, the
// text of such a value and a text reading as no finite number all leave the value as it was, the
// listeners (the host's wrapper among them) then hear the value kept, and everything else is the
// framework parameter's own.

#include "support/MessageLoop.h"
#include "support/ParameterStateProcessor.h"

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace finiteValueParameterTest
{
using vl::pluginCore::FiniteValueParameter;

namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

juce::NormalisableRange<float> skewedRange()
{
    juce::NormalisableRange<float> range (10.0f, 5000.0f);
    range.setSkewForCentre (1000.0f);
    return range;
}

/** One parameter of each kind, as the product builds them. */
struct Parameters
{
    FiniteValueParameter<juce::AudioParameterFloat> skewed { juce::ParameterID { "cut", 1 }, "Cut", skewedRange(), 10.0f };
    FiniteValueParameter<juce::AudioParameterFloat> level { juce::ParameterID { "level", 1 }, "Level",
                                                            juce::NormalisableRange<float> (-60.0f, 12.0f), -6.0f };
    FiniteValueParameter<juce::AudioParameterInt> steps { juce::ParameterID { "steps", 1 }, "Steps", 0, 18, 6 };
    FiniteValueParameter<juce::AudioParameterBool> toggle { juce::ParameterID { "toggle", 1 }, "Toggle", false };

    std::vector<juce::RangedAudioParameter*> all() { return { &skewed, &level, &steps, &toggle }; }
};

/** Records the last value each announcement carried. */
struct LastHeard : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float newValue) override { value = newValue; }
    void parameterGestureChanged (int, bool) override {}
    float value = -1.0f;
};
} // namespace

TEST (FiniteValueParameter, ANaNSetKeepsTheValueOfEveryKind)
{
    Parameters parameters;

    for (auto* parameter : parameters.all())
    {
        SCOPED_TRACE (parameter->getName (64).toStdString());
        parameter->setValueNotifyingHost (0.7f);
        const auto value = parameter->getValue();
        const auto text = parameter->getCurrentValueAsText();

        parameter->setValueNotifyingHost (nan);
        EXPECT_EQ (parameter->getValue(), value);
        parameter->setValue (nan); // as a host does without announcing it
        EXPECT_EQ (parameter->getValue(), value);
        EXPECT_EQ (parameter->getCurrentValueAsText(), text);
    }

    // The value the audio path reads, inside.
    EXPECT_FLOAT_EQ (parameters.skewed.getGuardedParameter().get(), parameters.skewed.convertFrom0to1 (0.7f));
    EXPECT_EQ (parameters.steps.getGuardedParameter().get(), juce::roundToInt (0.7f * 18.0f));
    EXPECT_TRUE (parameters.toggle.getGuardedParameter().get());

    // Infinities are no finite numbers either; finite values beyond the ends are limited to them.
    for (const auto value : { inf, -inf })
    {
        parameters.level.setValueNotifyingHost (value);
        EXPECT_FLOAT_EQ (parameters.level.getGuardedParameter().get(), parameters.level.convertFrom0to1 (0.7f));
    }

    parameters.level.setValueNotifyingHost (1.0e30f);
    EXPECT_EQ (parameters.level.getGuardedParameter().get(), 12.0f);
    parameters.level.setValueNotifyingHost (-2.0f);
    EXPECT_EQ (parameters.level.getGuardedParameter().get(), -60.0f);
}

TEST (FiniteValueParameter, TheHostSeesTheFrameworksParameter)
{
    Parameters parameters;
    const juce::AudioParameterFloat plainSkewed (juce::ParameterID { "cut", 1 }, "Cut", skewedRange(), 10.0f,
                                                 juce::AudioParameterFloatAttributes().withLabel (" Hz"));
    const FiniteValueParameter<juce::AudioParameterFloat> skewed (juce::ParameterID { "cut", 1 }, "Cut", skewedRange(), 10.0f,
                                                                  juce::AudioParameterFloatAttributes().withLabel (" Hz"));
    const juce::AudioProcessorParameter& plain = plainSkewed;

    EXPECT_EQ (skewed.getParameterID(), "cut");
    EXPECT_EQ (skewed.getVersionHint(), 1);
    EXPECT_EQ (skewed.getName (2), "Cu");
    EXPECT_EQ (skewed.getLabel(), " Hz");
    EXPECT_EQ (skewed.getDefaultValue(), plain.getDefaultValue());
    EXPECT_EQ (skewed.getNumSteps(), plain.getNumSteps());
    EXPECT_TRUE (skewed.isAutomatable());

    for (float proportion = 0.0f; proportion <= 1.0f; proportion += 1.0f / 64.0f)
    {
        EXPECT_EQ (skewed.convertFrom0to1 (proportion), plainSkewed.convertFrom0to1 (proportion));
        EXPECT_EQ (skewed.getText (proportion, 8), plain.getText (proportion, 8));
    }

    for (const auto* text : { "440", "-3", "1e9", "abc", "" })
        EXPECT_EQ (skewed.getValueForText (text), plain.getValueForText (text)) << text;

    const auto& range = skewed.getNormalisableRange();
    EXPECT_EQ (range.skew, plainSkewed.getNormalisableRange().skew);
    EXPECT_EQ (range.interval, plainSkewed.getNormalisableRange().interval);

    EXPECT_TRUE (parameters.toggle.isBoolean());
    EXPECT_EQ (parameters.toggle.getAllValueStrings().size(), 2);
    EXPECT_EQ (parameters.steps.getNumSteps(), 19);
}

TEST (FiniteValueParameter, TextsOfNoFiniteNumberGiveTheCurrentValue)
{
    Parameters parameters;
    parameters.skewed.setValueNotifyingHost (parameters.skewed.convertTo0to1 (440.0f));
    parameters.steps.setValueNotifyingHost (parameters.steps.convertTo0to1 (11.0f));

    for (auto* parameter : parameters.all())
    {
        SCOPED_TRACE (parameter->getName (64).toStdString());
        const auto value = parameter->getValue();

        // The text a host asks for while it believes it set NaN, and what a typed "nan" or "inf"
        // gives: the current value.
        EXPECT_EQ (parameter->getText (nan, 64), parameter->getCurrentValueAsText());

        for (auto* text : { "nan", "-nan", "NaN", "inf", "-inf", " inf ", "1e39", "1e3900000762939453", "2.5E-99999999999" })
            EXPECT_EQ (parameter->getValueForText (text), value) << text;
    }

    // A text the parameter itself shows at an end of its range still reads as that end.
    juce::AudioParameterFloatAttributes levelTexts;
    const FiniteValueParameter<juce::AudioParameterFloat> level (
        juce::ParameterID { "level", 1 }, "Level", juce::NormalisableRange<float> (-60.0f, 12.0f), -6.0f,
        levelTexts.withStringFromValueFunction ([] (float v, int) { return v <= -60.0f ? juce::String ("-inf") : juce::String (v, 1); }));
    EXPECT_EQ (level.getValueForText ("-inf"), 0.0f);
    EXPECT_EQ (level.getValueForText ("inf"), level.getValue());
}

TEST (FiniteValueParameter, ListenersHearTheValueKeptOnTheMessageThread)
{
    Parameters parameters;

    for (auto* parameter : parameters.all())
    {
        SCOPED_TRACE (parameter->getName (64).toStdString());
        parameter->setValueNotifyingHost (0.25f);
        LastHeard listener;
        parameter->addListener (&listener);

        // The one who sets the value announces it, NaN and all; the parameter answers later.
        parameter->setValueNotifyingHost (nan);
        EXPECT_TRUE (std::isnan (listener.value));
        EXPECT_TRUE (novu::test::runMessageLoopUntil ([&listener] { return std::isfinite (listener.value); }));
        EXPECT_EQ (listener.value, parameter->getValue());

        // A finite set gets no answer of the parameter's own.
        parameter->setValueNotifyingHost (1.0f);
        listener.value = -1.0f;
        novu::test::runMessageLoop();
        EXPECT_EQ (listener.value, -1.0f);

        parameter->removeListener (&listener);
    }
}

TEST (FiniteValueParameter, AParameterStateNeverHoldsNaN)
{
    // The parameters as the processor holds them: in a value-tree state, whose adapters read the
    // parameters' values and flush them into the tree that the host state saves.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<FiniteValueParameter<juce::AudioParameterFloat>> (juce::ParameterID { "cut", 1 }, "Cut",
                                                                                   skewedRange(), 10.0f));
    layout.add (std::make_unique<FiniteValueParameter<juce::AudioParameterBool>> (juce::ParameterID { "toggle", 1 }, "Toggle", false));
    novu::test::ParameterStateProcessor processor (std::move (layout));

    auto* cut = processor.parameters.getParameter ("cut");
    auto* toggle = processor.parameters.getParameter ("toggle");
    cut->setValueNotifyingHost (cut->convertTo0to1 (300.0f));
    toggle->setValueNotifyingHost (1.0f);

    cut->setValueNotifyingHost (nan);
    toggle->setValueNotifyingHost (nan);

    EXPECT_EQ (processor.parameters.getRawParameterValue ("cut")->load(), cut->convertFrom0to1 (cut->getValue()));
    EXPECT_NEAR (processor.parameters.getRawParameterValue ("cut")->load(), 300.0f, 0.01f);
    EXPECT_EQ (processor.parameters.getRawParameterValue ("toggle")->load(), 1.0f);

    const auto saved = processor.parameters.copyState();

    for (const auto& child : saved)
        EXPECT_TRUE (std::isfinite ((double) child["value"])) << child["id"].toString();
}
} // namespace finiteValueParameterTest
