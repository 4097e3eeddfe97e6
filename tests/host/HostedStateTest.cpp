// A DAW saves the hosted plug-in's state with the project and restores it into a fresh instance.

#include "support/DamagedDocuments.h"
#include "support/HostedNovu.h"
#include "support/HostedState.h"

#include <gtest/gtest.h>

TEST (HostedState, StateRoundTripsThroughTheHost)
{
    auto source = novu::test::loadHostedNovu();
    ASSERT_NE (source, nullptr);

    // Move every parameter but the host's bypass away from its default.
    auto parameters = source->getParameters();
    // The host's bypass is taken to be the last parameter; more than one is needed so that at
    // least one parameter is left to change.
    ASSERT_GT (parameters.size(), 1);
    parameters.removeLast();

    // Far from the default in every case, so that even switches and stepped values change.
    for (auto* parameter : parameters)
    {
        parameter->beginChangeGesture();
        // A default of 0.2 gets 0.9 and a default of 0.7 gets 0.1, so each value moves at least
        // 0.4 from its default.
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.9f : 0.1f);
        parameter->endChangeGesture();
    }

    juce::MemoryBlock state;
    source->getStateInformation (state);
    ASSERT_GT (state.getSize(), 8u);

    auto target = novu::test::loadHostedNovu();
    ASSERT_NE (target, nullptr);
    target->setStateInformation (state.getData(), (int) state.getSize());

    const auto& restored = target->getParameters();
    // The source's full list still holds the bypass, which the trimmed `parameters` lacks, so both
    // lists must have the same count.
    ASSERT_EQ (restored.size(), source->getParameters().size());

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto name = parameters[i]->getName (64);
        EXPECT_EQ (restored[i]->getCurrentValueAsText(), parameters[i]->getCurrentValueAsText()) << name;
        // A restore that silently kept the defaults would pass the check above for any parameter
        // whose text equals its default, so this one rules that out.
        EXPECT_NE (restored[i]->getCurrentValueAsText(), restored[i]->getText (restored[i]->getDefaultValue(), 64)) << name;
    }

    // The restored instance hands back the same state again.
    juce::MemoryBlock again;
    target->getStateInformation (again);
    auto first = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    auto second = juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    // Passing false makes attribute order count, so the second save must match the first exactly.
    EXPECT_TRUE (first->isEquivalentTo (second.get(), false));
}

TEST (HostedState, AForeignStateLeavesTheInstanceWorking)
{
    auto plugin = novu::test::loadHostedNovu();
    ASSERT_NE (plugin, nullptr);

    juce::MemoryBlock before;
    plugin->getStateInformation (before);

    const char garbage[] = "VC2!\xff\xff\xff\x7f<Novu><PARAMS>";
    plugin->setStateInformation (garbage, (int) sizeof (garbage));
    // The full foreign block is set first, then only its first 3 bytes; both must leave the state
    // unchanged.
    plugin->setStateInformation (garbage, 3);

    juce::MemoryBlock after;
    plugin->getStateInformation (after);
    EXPECT_EQ (before, after);

    juce::AudioBuffer<float> buffer (2, 512);
    buffer.clear();
    juce::MidiBuffer midi;
    // No expectation follows: the block only has to run without crashing after the rejected
    // states.
    plugin->processBlock (buffer, midi);
}

TEST (HostedState, DamagedStatesLeaveTheInstanceAsItWas)
{
    using novu::test::HostedState;

    auto plugin = novu::test::loadHostedNovu();
    ASSERT_NE (plugin, nullptr);

    const auto before = HostedState::getProcessorState (*plugin);
    const auto documents = novu::test::damagedDocuments();
    ASSERT_GT (documents.size(), 1u);

    for (const auto& document : documents)
    {
        // The state is compared after every document, so a partial apply by any single one shows
        // up under its name.
        HostedState::setProcessorState (*plugin, novu::test::hostStateOf (document.text));
        EXPECT_EQ (HostedState::getProcessorState (*plugin), before) << document.name;
    }
}
