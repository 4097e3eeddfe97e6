// Writing the host state (getStateInformation), which reads its own blob back before handing it
// over: the state of a plug-in in use, as a host asks for it when a project is saved, and one whose
// parameter state keeps elements of another version up to what a state may hold, which is written
// again in the compact form.

#include "NovuAudioProcessor.h"
#include "ScratchDataRoot.h"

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
} // namespace

BENCHMARK (writeHostState)->Unit (benchmark::kMicrosecond);
BENCHMARK (writeHostStateKeepingForeignElements)->Unit (benchmark::kMicrosecond);
