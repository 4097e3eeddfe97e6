// Building the presets menu, as the editor does when it opens and at every opening of the menu:
// one walk over the preset folders, here 10,000 presets in 100 nested folders of the user folder.

#include "NovuAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
constexpr int numBanks = 10, numFoldersPerBank = 10, numPresetsPerFolder = 100;

/** A data root of its own, with the presets written once and deleted when the benchmark ends. */
struct PresetsOnDisk
{
    PresetsOnDisk()
    {
        setenv ("NOVU_DATA_ROOT", root.getFullPathName().toRawUTF8(), 1);
    }

    ~PresetsOnDisk() { root.deleteRecursively(); }

    void write (const juce::File& userFolder) const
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

    juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("novu-bench-presets", {}, false);
};

void buildPresetsMenu (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    vl::pluginCore::SharedCoreLookAndFeel lookAndFeel;
    PresetsOnDisk presetsOnDisk;
    NovuAudioProcessor processor;
    presetsOnDisk.write (processor.presetsManager.folders.userFolder);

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
