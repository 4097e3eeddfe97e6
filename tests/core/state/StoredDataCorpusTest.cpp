// Every input of the fuzz targets' committed corpora (tests/fuzz/corpus), replayed through the
// readers the fuzzers drive (support/StoredDataPaths): none may crash, hang or fire an assertion,
// a damaged one changes nothing (the settings files are set aside), and what the product then
// writes reads back. A file whose name starts with "sound-" holds data the product wrote or could
// have written and must be applied; every other file is damaged.

#include "NovuAudioProcessor.h"
#include "support/ScopedDataRoot.h"
#include "support/StoredDataPaths.h"

#include <gtest/gtest.h>

#include <iostream>

using novu::test::StoredDataPaths;

namespace storedDataCorpusTest
{
namespace
{
struct CorpusInput
{
    juce::String name; ///< the target's folder and the file's name
    juce::MemoryBlock bytes;
    bool sound;
};

std::vector<CorpusInput> readCorpus (const char* target)
{
    const auto folder = juce::File (NOVU_TEST_FIXTURES_DIR).getSiblingFile ("fuzz").getChildFile ("corpus").getChildFile (target);
    auto files = folder.findChildFiles (juce::File::findFiles, false);
    files.sort();

    std::vector<CorpusInput> inputs;

    for (const auto& file : files)
    {
        juce::MemoryBlock bytes; // loadFileAsData appends: a fresh block for every file
        file.loadFileAsData (bytes);
        inputs.push_back ({ juce::String (target) + "/" + file.getFileName(), std::move (bytes), file.getFileName().startsWith ("sound-") });
    }

    return inputs;
}

/** Names the input on stderr as its replay starts: a crash or a hang ends the test before a trace of
    a failed expectation would be printed. */
void announce (const CorpusInput& input)
{
    std::cerr << "replaying " << input.name << std::endl;
}

std::unique_ptr<NovuAudioProcessor> makeNovu()
{
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    return std::unique_ptr<NovuAudioProcessor> (dynamic_cast<NovuAudioProcessor*> (plugin.release()));
}

/** A processor that has been used: values away from their defaults and from every sound input's,
    a locked parameter, a current preset that has been edited, a stored editor size. */
std::unique_ptr<NovuAudioProcessor> makeUsedNovu()
{
    auto processor = makeNovu();

    const std::pair<const char*, float> usedValues[] = { { "size", 0.123f }, { "wet", 0.456f }, { "mod", 0.789f } };

    for (const auto& [id, value] : usedValues)
        processor->parameters.getParameter (id)->setValueNotifyingHost (value);

    processor->lockedParameterIds = { "dry" };
    processor->editorWidth = 1001;
    processor->editorHeight = 501;
    processor->presetsManager.setCurrentPreset (processor->presetsManager.folders.userFolder.getChildFile ("Mine.vlpreset"));
    processor->presetsManager.setDirty (true);
    return processor;
}

/** Everything the processor would hand the host: parameter values, locks, editor size, the current
    preset and its dirty flag. */
juce::MemoryBlock stateOf (NovuAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

/** Replays every input of the target's corpus, each on a used processor of its own: `replay`
    gets the input, the processor and the state it had before. */
template <typename Replay>
void replayOnUsedProcessors (const char* target, Replay&& replay)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto inputs = readCorpus (target);
    ASSERT_FALSE (inputs.empty());

    for (const auto& input : inputs)
    {
        SCOPED_TRACE (input.name);
        announce (input);
        auto processor = makeUsedNovu();
        replay (input, *processor, stateOf (*processor));
    }
}
} // namespace

TEST (StoredDataCorpus, EveryHostStateIsReadSafelyAndADamagedOneChangesNothing)
{
    replayOnUsedProcessors ("host-state", [] (const CorpusInput& input, NovuAudioProcessor& processor, const juce::MemoryBlock& before) {
        EXPECT_TRUE (StoredDataPaths::restoreHostState (processor, input.bytes.getData(), input.bytes.getSize()))
            << "the state written afterwards would not restore";

        if (input.sound)
        {
            EXPECT_NE (stateOf (processor), before) << "not applied";
        }
        else
        {
            EXPECT_EQ (stateOf (processor), before) << "a damaged state changed the processor";
        }
    });
}

TEST (StoredDataCorpus, EveryPresetFileIsReadSafelyAndADamagedOneChangesNothing)
{
    replayOnUsedProcessors ("preset-file", [] (const CorpusInput& input, NovuAudioProcessor& processor, const juce::MemoryBlock& before) {
        const auto loaded = StoredDataPaths::loadPresetFile (processor.presetsManager, input.bytes.getData(), input.bytes.getSize());
        EXPECT_EQ (loaded, input.sound);

        if (! input.sound)
        {
            EXPECT_EQ (stateOf (processor), before) << "a damaged preset changed the processor";
        }
    });
}

TEST (StoredDataCorpus, EverySettingsFileIsReadSafelyAndADamagedOneLeavesTheDefaults)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto inputs = readCorpus ("settings-file");
    ASSERT_FALSE (inputs.empty());

    const juce::ValueTree defaults (vl::pluginCore::SettingsStore::settingsId);

    for (const auto& input : inputs)
    {
        SCOPED_TRACE (input.name);
        announce (input);
        const auto reading = StoredDataPaths::readSettingsFile (input.bytes.getData(), input.bytes.getSize());

        EXPECT_TRUE (reading.savedAlike) << "changed, saved and read again, the values changed";

        if (input.sound)
        {
            EXPECT_FALSE (reading.setAside);
            EXPECT_GT (reading.values.size(), 0) << "not read";

            if (reading.values.containsKey (vl::pluginCore::SettingsStore::settingsId.toString()))
            {
                EXPECT_GT (reading.tree.getNumProperties(), 0) << "the settings not read";
            }
        }
        else
        {
            EXPECT_TRUE (reading.tree.isEquivalentTo (defaults)) << "a damaged file gave " << reading.tree.toXmlString();
        }

        EXPECT_EQ (vl::pluginCore::SettingsStore::getSettingsFile().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 0);
    }
}
TEST (StoredDataCorpus, EveryStandaloneSettingsFileIsReadSafelyAndADamagedOneIsSetAside)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto inputs = readCorpus ("standalone-settings-file");
    ASSERT_FALSE (inputs.empty());

    for (const auto& input : inputs)
    {
        SCOPED_TRACE (input.name);
        announce (input);
        const auto reading = StoredDataPaths::readStandaloneSettingsFile (input.bytes.getData(), input.bytes.getSize());

        EXPECT_TRUE (reading.savedAlike) << "saved and read again, the values changed";

        if (input.sound)
        {
            EXPECT_FALSE (reading.setAside);
            EXPECT_GT (reading.values.size(), 0) << "not read";
        }
        else
        {
            EXPECT_TRUE (reading.setAside) << "a damaged file was read: " << reading.values.getDescription();
            EXPECT_TRUE (reading.keptItsBytes);
            EXPECT_EQ (reading.values.size(), 0);
        }
    }
}
} // namespace storedDataCorpusTest
