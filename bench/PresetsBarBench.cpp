// Building the presets menu, as the editor does when it opens and at every opening of the menu:
// one walk over the preset folders, here 10,000 presets in 100 nested folders of the user folder.

#include "NovuAudioProcessor.h"
#include "ScratchDataRoot.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int numBanks = 10, numFoldersPerBank = 10, numPresetsPerFolder = 100;

/** Writes the presets the menu lists into the user folder. */
void writePresets (const juce::File& userFolder)
{
    for (int bank = 0; bank < numBanks; ++bank)
        for (int folder = 0; folder < numFoldersPerBank; ++folder)
        {
            const auto dir = userFolder.getChildFile ("Bank " + juce::String (bank)).getChildFile ("Folder " + juce::String (folder));
            dir.createDirectory();

            for (int preset = 0; preset < numPresetsPerFolder; ++preset)
                dir.getChildFile ("Preset " + juce::String (preset) + ".vlpreset").replaceWithText ("<Novu/>");
        }
}

void buildPresetsMenu (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    vl::pluginCore::SharedCoreLookAndFeel lookAndFeel;
    ScratchDataRoot dataRoot ("novu-bench-presets");
    NovuAudioProcessor processor;
    writePresets (processor.presetsManager.folders.userFolder);

    int listed = 0;

    for (auto _ : state)
    {
        vl::pluginCore::PresetsBar bar (processor.presetsManager); // builds the menu
        listed = bar.getPresetPaths().size();
        benchmark::DoNotOptimize (listed);
    }

    state.counters["presets"] = listed;
    state.SetItemsProcessed (state.iterations() * listed);
}
} // namespace

BENCHMARK (buildPresetsMenu)->Unit (benchmark::kMillisecond);
