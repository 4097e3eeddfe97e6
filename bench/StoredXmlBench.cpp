// Reading stored XML: the state a host hands over when a project opens, and a document of many
// elements and attributes, whose reading time must grow with its length alone.

#include <vl_plugin_core/vl_plugin_core.h>

#include <benchmark/benchmark.h>

namespace
{
/** A host state shaped as the product writes it: a few attributes and one element per parameter. */
juce::MemoryBlock stateShapedHostState()
{
    juce::XmlElement root ("Novu");
    root.setAttribute ("pluginEditorWidth", 1155);
    root.setAttribute ("pluginEditorHeight", 503);
    auto* params = root.createNewChildElement ("PARAMS");

    for (int i = 0; i < 24; ++i)
    {
        auto* param = params->createNewChildElement ("PARAM");
        param->setAttribute ("id", "parameter" + juce::String (i));
        param->setAttribute ("value", 0.123456789 * i);
    }

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (root, state);
    return state;
}

void readHostState (benchmark::State& state)
{
    const auto block = stateShapedHostState();

    for (auto _ : state)
        benchmark::DoNotOptimize (vl::pluginCore::readHostStateXml (block.getData(), (int) block.getSize()));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) block.getSize());
}
BENCHMARK (readHostState);

/** A document of `numElements` elements side by side with 50 attributes each. */
void readWideDocument (benchmark::State& state)
{
    juce::String element ("<PARAM");

    for (int i = 0; i < 50; ++i)
        element << " a" << i << "=\"" << i << "\"";

    element << "/>";
    const auto text = "<Novu>" + juce::String::repeatedString (element, (int) state.range (0)) + "</Novu>";

    for (auto _ : state)
        benchmark::DoNotOptimize (vl::pluginCore::treeFromStoredXml (*vl::pluginCore::parseStoredXml (text)));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.getNumBytesAsUTF8());
    state.SetComplexityN (state.range (0));
}
BENCHMARK (readWideDocument)->RangeMultiplier (4)->Range (256, 16384)->Complexity();
} // namespace
