// Writing the host state (getStateInformation), which reads its own blob back before handing it
// over: the state of a plug-in in use, as a host asks for it when a project is saved, and one whose
// parameter state keeps elements of another version up to what a state may hold, which is written
// again in the compact form. And restoring one (setStateInformation) that locks many ids which all
// share one string hash, against one that locks as many ordinary ids of the same length: a project
// file can hold either, and neither may take long to open.

#include "NovuAudioProcessor.h"
#include "ScratchDataRoot.h"
#include "support/IdsOfPairs.h"

#include <benchmark/benchmark.h>

namespace
{
/** A processor in use: values away from their defaults, locks, an edited current preset. */
std::unique_ptr<NovuAudioProcessor> usedProcessor()
{
    std::unique_ptr<NovuAudioProcessor> processor (dynamic_cast<NovuAudioProcessor*> (createPluginFilter()));

    for (auto* parameter : processor->getParameters())
        parameter->setValueNotifyingHost (0.3f);

    processor->lockedParameterIds = { "wet", "dry", "wetEnabled", "dryEnabled" };
    processor->editorWidth = 1155;
    processor->editorHeight = 503;
    processor->presetsManager.setCurrentPreset (processor->presetsManager.folders.userFolder.getChildFile ("Hall.vlpreset"));
    processor->presetsManager.setDirty (true);
    return processor;
}

void timeWriting (benchmark::State& state, NovuAudioProcessor& processor)
{
    juce::MemoryBlock block;

    for (auto _ : state)
    {
        processor.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }

    state.counters["bytes"] = (double) block.getSize();
}

void writeHostState (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ScratchDataRoot folder ("novu-bench-host-state");
    timeWriting (state, *usedProcessor());
}

void writeHostStateKeepingForeignElements (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ScratchDataRoot folder ("novu-bench-host-state");
    auto processor = usedProcessor();

    // As many elements as a state may hold, those of another version inside the parameter state.
    juce::MemoryOutputStream text;
    text << "<Novu><PARAMS><PARAM id=\"size\" value=\"33\"/>";

    for (int i = 3; i < vl::pluginCore::storedXmlLimits::mostElements; ++i)
        text << "<x/>";

    text << "</PARAMS></Novu>";
    juce::MemoryOutputStream blob;
    blob.writeInt (0x21324356);
    blob.writeInt ((int) text.getDataSize());
    blob << text.getMemoryBlock();
    processor->setStateInformation (blob.getData(), (int) blob.getDataSize());

    timeWriting (state, *processor);
}

constexpr int numLockedIds = 16000;

void timeRestoring (benchmark::State& state, const juce::StringArray& lockedIds)
{
    juce::ScopedJuceInitialiser_GUI juce;
    ScratchDataRoot folder ("novu-bench-host-state");

    juce::MemoryBlock block;
    auto source = usedProcessor();
    source->lockedParameterIds = lockedIds;
    source->getStateInformation (block);

    auto target = usedProcessor();

    for (auto _ : state)
        target->setStateInformation (block.getData(), (int) block.getSize());

    if (target->lockedParameterIds.size() != lockedIds.size())
        state.SkipWithError ("the locks were not restored");

    state.counters["bytes"] = (double) block.getSize();
}

void restoreHostStateLockingIdsSharingOneHash (benchmark::State& state)
{
    timeRestoring (state, novu::test::idsOfPairs (numLockedIds, false));
}

void restoreHostStateLockingOrdinaryIds (benchmark::State& state)
{
    timeRestoring (state, novu::test::idsOfPairs (numLockedIds, true));
}
} // namespace

BENCHMARK (writeHostState)->Unit (benchmark::kMicrosecond);
BENCHMARK (writeHostStateKeepingForeignElements)->Unit (benchmark::kMicrosecond);
BENCHMARK (restoreHostStateLockingIdsSharingOneHash)->Unit (benchmark::kMillisecond);
BENCHMARK (restoreHostStateLockingOrdinaryIds)->Unit (benchmark::kMillisecond);
