// Values that are not finite numbers, as a buggy host, a modulator computing 0/0 or a user typing
// "nan" hands them to the built Novu.vst3: the parameter keeps its value, the audio stays finite,
// and neither the host's view nor the saved state ever holds a NaN.

#include "support/HostedState.h"
#include "support/MessageLoop.h"
#include "support/PreparedHostedNovu.h"
#include "support/SignalChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace hostedNonFiniteValueTest
{
using namespace novu::test;

namespace
{
constexpr int blockSize = 512;
/** Long enough for every ramp of a changed control (the longest takes 200 ms) to have run. */
constexpr int blocksPerStep = 24;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

/** The stored parameter values ("PARAMS" children: id to value text) of the processor's state. */
juce::StringPairArray getStoredValues (juce::AudioPluginInstance& plugin)
{
    juce::StringPairArray values;
    const auto bytes = HostedState::getProcessorState (plugin);

    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize()))
        if (const auto* params = xml->getChildByName ("PARAMS"))
            for (const auto* param : params->getChildIterator())
                values.set (param->getStringAttribute ("id"), param->getStringAttribute ("value"));

    return values;
}

void expectAllFinite (const juce::StringPairArray& values)
{
    EXPECT_EQ (values.size(), 24);

    for (const auto& id : values.getAllKeys())
    {
        const auto text = values[id].trim();
        EXPECT_TRUE (text.isNotEmpty() && text.containsOnly ("0123456789+-.eE") && std::isfinite (text.getDoubleValue()))
            << id << " is stored as \"" << text << "\"";
    }
}

/** Runs blocks of noise through the instance; the number of output samples that were not finite. */
int processNoise (HostedNovuSession& session, juce::Random& random, int numBlocks = blocksPerStep)
{
    int nonFinite = 0;

    for (int block = 0; block < numBlocks; ++block)
    {
        HostedNovuSession::fillNoise (session.nextBlock (blockSize), random);
        nonFinite += SignalChecks::countNonFinite (session.process());
    }

    return nonFinite;
}

/** A value away from the default, so that "kept its value" and "fell back to the default" differ. */
float valueAwayFromDefault (const juce::AudioProcessorParameter& parameter)
{
    return parameter.getDefaultValue() < 0.5f ? 0.8f : 0.3f;
}
} // namespace

TEST (HostedNonFiniteValues, EveryParameterGivenNaNWhileAudioRunsKeepsItsValue)
{
    PreparedHostedNovu instance;
    ASSERT_NE (instance.plugin, nullptr);
    auto& session = *instance.session;
    const auto parameters = session.getProductParameters();
    ASSERT_EQ (parameters.size(), 24);
    juce::Random random (22);

    // A sound that uses every branch, so that no parameter's NaN could hide in a silent path.
    session.setParameterValue ("Shift III Level", 0.6f);
    session.setParameterValue ("Shift III", 0.4f);
    ASSERT_EQ (processNoise (session, random), 0);
    bool hostHeardEveryValueSoFar = true;

    for (auto* parameter : parameters)
    {
        const auto name = parameter->getName (64);
        SCOPED_TRACE (name.toStdString());

        parameter->setValue (valueAwayFromDefault (*parameter));
        ASSERT_EQ (processNoise (session, random), 0);
        runMessageLoop();
        const auto textBefore = parameter->getCurrentValueAsText();
        const auto storedBefore = getStoredValues (*instance.plugin);

        // What the framework's VST3 wrapper does with a host's NaN: the value arrives with the
        // next block, unclamped.
        parameter->setValue (nan);
        EXPECT_EQ (processNoise (session, random), 0) << "output went non-finite";

        runMessageLoop();
        const auto storedAfter = getStoredValues (*instance.plugin);
        expectAllFinite (storedAfter);
        EXPECT_EQ (storedAfter, storedBefore);

        // The host is told the value the plug-in kept. (Once that failed, the others are not
        // waited for.)
        if (hostHeardEveryValueSoFar)
            hostHeardEveryValueSoFar = runMessageLoopUntil ([parameter] { return std::isfinite (parameter->getValue()); });

        EXPECT_TRUE (hostHeardEveryValueSoFar) << "the host still holds NaN";
        runMessageLoop();
        EXPECT_EQ (processNoise (session, random), 0);

        EXPECT_TRUE (std::isfinite (parameter->getValue()));
        EXPECT_EQ (parameter->getCurrentValueAsText(), textBefore);

        // A host that still holds NaN asks for its text: the value kept.
        EXPECT_EQ (parameter->getText (nan, 1024), textBefore);
    }
}

TEST (HostedNonFiniteValues, TextsThatReadAsNoFiniteNumberKeepTheValue)
{
    PreparedHostedNovu instance;
    ASSERT_NE (instance.plugin, nullptr);
    auto& session = *instance.session;
    juce::Random random (23);

    // Every parameter whose texts are numbers, with a text of a value away from its default. (A
    // level shows "-inf" at its floor, so that text, and any number below the floor, reads as it.)
    struct Case
    {
        const char* name;
        const char* valueText;
        bool isLevel = false;
    } cases[] = {
        { "Pre-Delay ms", "120.5" },
        { "Feedback", "37" },
        { "Size", "41" },
        { "Diffusion", "63" },
        { "Low Cut", "250" },
        { "High Cut", "7000" },
        { "Shift I Level", "12" },
        { "Shift II Level", "18" },
        { "Shift III", "150" },
        { "Shift III Level", "55" },
        { "Width", "40" },
        { "Mod", "85" },
        { "dry", "-20.0", true },
        { "wet", "3.5", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* parameter = findParameterByName (*instance.plugin, c.name);
        ASSERT_NE (parameter, nullptr);

        parameter->setValue (parameter->getValueForText (c.valueText));
        ASSERT_EQ (processNoise (session, random, 2), 0);
        runMessageLoop();
        ASSERT_EQ (parameter->getCurrentValueAsText(), c.valueText);

        for (const juce::String typed : { "nan", "NaN", "-nan", "inf", "-inf", "+inf", "1e39", "-1e39" })
        {
            if (c.isLevel && typed.startsWith ("-") && ! typed.endsWith ("nan"))
                continue;

            SCOPED_TRACE (typed);
            const auto value = parameter->getValueForText (typed);
            ASSERT_TRUE (std::isfinite (value));
            EXPECT_EQ (parameter->getText (value, 1024), c.valueText);

            // Entered as the host does with the value the plug-in gave for the text.
            parameter->setValue (value);
            EXPECT_EQ (processNoise (session, random, 2), 0);
        }

        runMessageLoop();
        EXPECT_EQ (parameter->getCurrentValueAsText(), c.valueText);
    }

    expectAllFinite (getStoredValues (*instance.plugin));
}

TEST (HostedNonFiniteValues, StateCarryingNaNRestoresFiniteValues)
{
    PreparedHostedNovu instance;
    ASSERT_NE (instance.plugin, nullptr);
    auto& session = *instance.session;
    juce::Random random (24);

    for (auto* parameter : session.getProductParameters())
        parameter->setValue (valueAwayFromDefault (*parameter));

    ASSERT_EQ (processNoise (session, random), 0);

    const auto saved = HostedState::getProcessorState (*instance.plugin);
    auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (xml, nullptr);
    auto* params = xml->getChildByName ("PARAMS");
    ASSERT_NE (params, nullptr);

    for (auto* param : params->getChildIterator())
        param->setAttribute ("value", "nan");

    juce::MemoryBlock damaged;
    juce::AudioProcessor::copyXmlToBinary (*xml, damaged);
    HostedState::setProcessorState (*instance.plugin, damaged);

    ASSERT_EQ (processNoise (session, random), 0);
    runMessageLoop();

    // A stored value that is no number is like a missing one: the parameter takes its default.
    for (auto* parameter : session.getProductParameters())
    {
        SCOPED_TRACE (parameter->getName (64).toStdString());
        EXPECT_TRUE (std::isfinite (parameter->getValue()));
        EXPECT_EQ (parameter->getCurrentValueAsText(), parameter->getText (parameter->getDefaultValue(), 1024));
    }

    expectAllFinite (getStoredValues (*instance.plugin));
}
} // namespace hostedNonFiniteValueTest
