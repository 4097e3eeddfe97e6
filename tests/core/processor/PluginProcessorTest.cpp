// The core processor base: construction, the one-shot reset, the bypass line, dirty marking and
// the version texts, driven through a small test product.

#include "support/CoreTestProcessor.h"
#include "support/ParameterStateProcessor.h"
#include "support/ScopedDataRoot.h"

#include <gtest/gtest.h>

#include <thread>

using novu::test::CoreTestProcessor;
using novu::test::saveState;

namespace
{
// Pushes one silent stereo block with an empty MIDI buffer through processBlock, so a test can
// count what a block sets off without caring about the audio; 64 samples unless the caller asks
// for another size.
void runBlock (juce::AudioProcessor& processor, int numSamples = 64)
{
    // Two channels match the 2-in, 2-out layout the processor reports, and clear() is needed
    // because a new juce::AudioBuffer's samples are not zeroed.
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}
} // namespace

// Checks what the base answers straight after construction: names, MIDI flags, the stereo layout,
// the "PARAMS" state tree, editor sizes of -1, no locked parameters, and a single fixed program.
TEST (PluginProcessor, ConstructionGivesTheFixedAnswers)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();

    EXPECT_EQ (processor->getName(), "Novu");
    EXPECT_EQ (processor->getNameWithoutSeparators(), "Novu");
    EXPECT_EQ (processor->getCompanyName(), "Velmor");
    EXPECT_TRUE (processor->acceptsMidi());
    EXPECT_FALSE (processor->producesMidi());
    EXPECT_EQ (processor->getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (processor->parameters.state.getType().toString(), "PARAMS");
    EXPECT_EQ (processor->editorWidth, -1);
    EXPECT_EQ (processor->editorHeight, -1);
    EXPECT_TRUE (processor->lockedParameterIds.isEmpty());

    EXPECT_EQ (processor->getNumPrograms(), 1);
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "");
    // Index 3 does not exist when there is only one program, and together with the rename the
    // checks below show that neither call moves or renames program 0.
    processor->setCurrentProgram (3);
    processor->changeProgramName (0, "Renamed");
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_EQ (processor->getProgramName (0), "");

    // The base stays usable when the product has no editor.
    EXPECT_EQ (processor->createEditor(), nullptr);
}

// The redirected data root starts empty, so the user folder must be missing here; after
// construction all three preset folders exist, no init preset file is written, and saves default
// to the user folder.
TEST (PluginProcessor, ConstructionCreatesThePresetFolders)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto folders = novu::test::makeTestPresetFolders();
    ASSERT_FALSE (folders.userFolder.exists());

    CoreTestProcessor processor;
    EXPECT_TRUE (folders.factoryFolder.isDirectory());
    EXPECT_TRUE (folders.userFolder.isDirectory());
    EXPECT_TRUE (folders.designerFolder.isDirectory());
    EXPECT_FALSE (folders.initPresetFile.exists());
    EXPECT_EQ (processor.presetsManager.getLastSaveFolder(), folders.userFolder);
}

// Three restores arrive before the next block: two setStateInformation calls and a preset save
// that reloads. They collapse into one engine reset, run inside the next block before its
// processing, so the log reads process, reset, process, process.
TEST (PluginProcessor, SeveralRestoresBeforeABlockResetTheEngineOnce)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();
    processor->prepareToPlay (48000.0, 64);

    runBlock (*processor);
    // The first block comes before any restore, so it may not reset.
    EXPECT_EQ (processor->resetCount, 0) << "no restore yet";

    // Restoring the processor's own saved bytes still counts as a restore.
    const auto state = saveState (*processor);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    processor->setStateInformation (state.getData(), (int) state.getSize());

    const auto preset = processor->presetsManager.folders.userFolder.getChildFile ("A.vlpreset");
    processor->presetsManager.savePreset (preset, true); // reloads: a third restore

    runBlock (*processor);
    runBlock (*processor);

    EXPECT_EQ (processor->resetCount, 1);
    EXPECT_EQ (processor->events, juce::StringArray ({ "process", "reset", "process", "process" }));
}

// The test processor records whether denormals were flushed while processBlock ran. Afterwards,
// half the smallest normal float must stay nonzero, which shows the flush mode does not outlive
// the block.
TEST (PluginProcessor, ProcessingRunsWithDenormalsFlushed)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();
    processor->prepareToPlay (48000.0, 64);

    runBlock (*processor);
    EXPECT_TRUE (processor->denormalsFlushedInProcess);

    // volatile stops the compiler from folding the product at build time, so the multiply runs
    // under the thread's current floating-point mode.
    volatile float smallestNormal = std::numeric_limits<float>::min();
    volatile float half = smallestNormal * 0.5f;
    EXPECT_NE (half, 0.0f) << "the previous floating-point mode returns after the block";
}

// Each step prepares again with a requested bypass delay and then sets the latency. Bypassed
// output must be the input shifted by the smaller of the latency and what the line holds. In the
// last step the line keeps its 128 samples, so a latency of 200 gives output samples 0 to 127 as
// zero and sample i equal to input i - 128.
TEST (PluginProcessor, BypassDelaysByTheLatencyWithALineThatOnlyGrows)
{
    struct Step
    {
        int bypassDelaySamples; // what the product asks for at this prepare
        int latency;            // what the processor reports while bypassed
        int expectedDelay;      // what the bypassed output shows
    };

    // The steps share one processor and run in order, so each expectation depends on the line left
    // by the steps before it.
    const Step steps[] = {
        { 0, 0, 0 }, // a 4-sample line: the output equals the input
        { 64, 50, 50 },
        { 32, 50, 50 },    // the line made for 64 stays
        { 128, 100, 100 }, // a new, longer line
        { 16, 200, 128 },  // the delay is limited to what the line holds
    };

    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();
    constexpr int blockSize = 512;

    for (const auto& step : steps)
    {
        processor->bypassDelaySamples = step.bypassDelaySamples;
        processor->prepareToPlay (48000.0, blockSize);
        // The latency is set after prepare, so bypass must pick it up when it processes, not when
        // it prepares.
        processor->setLatencySamples (step.latency);

        juce::AudioBuffer<float> buffer (2, blockSize);
        // Ramps give every sample a distinct value, so any shift shows. The copy is kept because
        // processBlockBypassed writes over the buffer.
        novu::test::fillWithRamps (buffer);
        juce::AudioBuffer<float> input (buffer);
        juce::MidiBuffer midi;
        processor->processBlockBypassed (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // Zero before the delay, then the input read expectedDelay samples earlier on the
                // same channel.
                const auto expected = i < step.expectedDelay ? 0.0f : input.getSample (channel, i - step.expectedDelay);
                ASSERT_EQ (buffer.getSample (channel, i), expected)
                    << "asked " << step.bypassDelaySamples << ", latency " << step.latency << ", channel " << channel << ", sample " << i;
            }
        }
    }
}

// Bypass is run once before any prepare, and once with four channels after preparing for two; both
// times the helper must report the ramps unchanged.
TEST (PluginProcessor, BypassWithoutPrepareOrWithExtraChannelsStaysSafe)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();
    EXPECT_TRUE (novu::test::bypassLeavesRampsUnchanged (*processor, 2, 32)) << "not prepared";

    processor->prepareToPlay (44100.0, 32);
    EXPECT_TRUE (novu::test::bypassLeavesRampsUnchanged (*processor, 4, 32)) << "more channels than prepared";
}

// Three changes, one of them to a locked parameter, raise the dirty flag once. The second listener
// added hears it first. Clearing the flag and changing a parameter again gives one more pair of
// notifications each time.
TEST (PluginProcessor, AnyParameterChangeMarksThePresetDirtyOnceLastListenerFirst)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();

    juce::StringArray log;
    novu::test::RecordingPresetsListener first ("first", log), second ("second", log);
    processor->presetsManager.addListener (&first);
    processor->presetsManager.addListener (&second);

    processor->lockedParameterIds = { "wet", "dry" };
    processor->setPlain ("wet", -20.0f); // a locked parameter counts as well
    processor->setPlain ("size", 10.0f);
    processor->setPlain ("freeze", 1.0f);

    EXPECT_TRUE (processor->presetsManager.isDirty());
    EXPECT_EQ (log, juce::StringArray ({ "second:dirty:1", "first:dirty:1" }));

    // Clearing the flag notifies both listeners too, which is why the log shows dirty:0 before the
    // next dirty:1.
    processor->presetsManager.setDirty (false);
    processor->setPlain ("size", 20.0f);
    EXPECT_EQ (log, juce::StringArray ({ "second:dirty:1", "first:dirty:1", "second:dirty:0", "first:dirty:0",
                                         "second:dirty:1", "first:dirty:1" }));

    processor->presetsManager.removeListener (&first);
    processor->presetsManager.removeListener (&second);
}

// A change made on another thread sets the dirty flag at once. Listeners hear of it only when the
// message loop runs, and then on the message thread.
TEST (PluginProcessor, AChangeOnAnotherThreadReachesThePresetsListenersOnlyOnTheMessageThread)
{
    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();

    struct ThreadCheckingListener : novu::test::RecordingPresetsListener
    {
        using RecordingPresetsListener::RecordingPresetsListener;

        void presetDirtyChanged (vl::pluginCore::PresetsManager& manager, bool isDirty) override
        {
            // With |= the flag stays set once any call arrives off the message thread, so one
            // stray call fails the test.
            calledOffTheMessageThread |= ! juce::MessageManager::existsAndIsCurrentThread();
            RecordingPresetsListener::presetDirtyChanged (manager, isDirty);
        }

        bool calledOffTheMessageThread = false;
    };

    juce::StringArray log;
    ThreadCheckingListener listener ("bar", log);
    processor->presetsManager.addListener (&listener);

    // join() makes sure the change is finished before the flag and the empty log are checked.
    std::thread automation ([&] { processor->setPlain ("size", 10.0f); });
    automation.join();

    EXPECT_TRUE (processor->presetsManager.isDirty());
    EXPECT_TRUE (log.isEmpty());

    novu::test::runMessageLoop();
    EXPECT_EQ (log, juce::StringArray ({ "bar:dirty:1" }));
    EXPECT_FALSE (listener.calledOffTheMessageThread);

    processor->presetsManager.removeListener (&listener);
}

// Built without makeCoreTestProcessor, so no parameter listener is registered: the first change
// leaves the flag clear, and only after addParameterListeners does a change mark the preset dirty.
TEST (PluginProcessor, WithoutRegisteredListenersChangesDoNotMarkDirty)
{
    novu::test::ScopedDataRoot dataRoot;
    CoreTestProcessor processor; // not through the entry point: nobody registered the listeners
    processor.setPlain ("size", 10.0f);
    EXPECT_FALSE (processor.presetsManager.isDirty());

    processor.addParameterListeners();
    processor.setPlain ("size", 20.0f);
    EXPECT_TRUE (processor.presetsManager.isDirty());
}

// With beta off, the version string is the plain version whatever betaNumber holds. With beta on
// it gains " beta", plus the number when it is nonzero (betaNumber 2 gives version + " beta 2"),
// and the title line gains " Beta".
TEST (PluginProcessor, VersionTexts)
{
    struct Case
    {
        bool beta;
        int betaNumber;
        juce::String versionString;
        juce::String versionText;
    };

    const juce::String version (JucePlugin_VersionString);
    const Case cases[] = {
        { false, 0, version, "Novu - Undefined \n\nversion " + version + "  (Mar 26 2023)" },
        { false, 2, version, "Novu - Undefined \n\nversion " + version + "  (Mar 26 2023)" },
        { true, 0, version + " beta", "Novu - Undefined Beta \n\nversion " + version + " beta  (Mar 26 2023)" },
        { true, 2, version + " beta 2", "Novu - Undefined Beta \n\nversion " + version + " beta 2  (Mar 26 2023)" },
    };

    novu::test::ScopedDataRoot dataRoot;
    auto processor = novu::test::makeCoreTestProcessor();
    // The text is localised, so English is chosen before the exact comparisons; Spanish is checked
    // at the end and English is set again afterwards.
    processor->localisedStrings.setLanguage ("en");

    for (const auto& c : cases)
    {
        processor->beta = c.beta;
        processor->betaNumber = c.betaNumber;
        EXPECT_EQ (processor->getVersionString(), c.versionString);
        EXPECT_EQ (processor->getVersionText(), c.versionText);
    }

    processor->beta = false;
    processor->localisedStrings.setLanguage ("es");
    // The Spanish text keeps the blank line before the version word.
    EXPECT_TRUE (processor->getVersionText().contains ("\n\nversi"));
    // A juce::String made from a plain char pointer expects ASCII, so the accented word goes
    // through fromUTF8.
    EXPECT_TRUE (processor->getVersionText().contains (juce::String::fromUTF8 ("versión ") + version));
    processor->localisedStrings.setLanguage ("en");
}
