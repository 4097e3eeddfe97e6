// Novu's processor on the core base: its folders, fixed answers and the pass-through audio path.

#include "NovuAudioProcessor.h"
#include "NovuPresetFolders.h"
#include "ParameterIDs.h"
#include "ReverbEngine.h"
#include "support/AllocationCounter.h"
#include "support/CoreTestProcessor.h"
#include "support/ManualPlayHead.h"
#include "support/ScopedDataRoot.h"

#include <gtest/gtest.h>

TEST (NovuAudioProcessor, ConstructionCreatesTheProductFolders)
{
    novu::test::ScopedDataRoot dataRoot;
    NovuAudioProcessor processor;

    // User presets sit under the scoped user folder; factory presets, designer presets and the
    // init preset sit under the common folder.
    const auto user = dataRoot.getUserFolder().getChildFile ("Velmor").getChildFile ("Novu");
    const auto common = dataRoot.getCommonFolder().getChildFile ("Velmor").getChildFile ("Novu");
    const auto& folders = processor.presetsManager.folders;

    EXPECT_EQ (folders.userFolder, user.getChildFile ("presets"));
    EXPECT_EQ (folders.factoryFolder, common.getChildFile ("presets"));
    EXPECT_EQ (folders.designerFolder, common.getChildFile ("DesignersPresets"));
    EXPECT_EQ (folders.initPresetFile, common.getChildFile ("presets").getChildFile ("Init.vlpreset"));
    EXPECT_EQ (folders.presetExtension, ".vlpreset");

    for (const auto& folder : { folders.userFolder, folders.factoryFolder, folders.designerFolder })
        EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();

    // Construction creates the three folders but does not write the init preset file.
    EXPECT_FALSE (folders.initPresetFile.exists());
}

TEST (NovuAudioProcessor, FixedAnswers)
{
    novu::test::ScopedDataRoot dataRoot;
    NovuAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Novu");
    // The processor reports an infinite tail length.
    EXPECT_TRUE (std::isinf (processor.getTailLengthSeconds()));
    EXPECT_EQ (processor.getProductYear(), 2020);
    EXPECT_EQ (processor.getVersionText(), "v" JucePlugin_VersionString " - Undefined");
    EXPECT_TRUE (processor.getUpdateUrl().startsWith ("https://"));
    EXPECT_TRUE (processor.getUpdateUrl().endsWith ("/releaseNotes/novu"));
    EXPECT_TRUE (processor.getProductPageUrl().startsWith ("https://"));
    EXPECT_TRUE (processor.getProductPageUrl().endsWith ("/product/novu"));
    EXPECT_EQ (processor.localisedStrings.getLanguageCode(), "en");
    // 24 parameters, the same count as the table in ParametersTest.
    EXPECT_EQ (processor.getParameters().size(), 24);

    juce::dsp::ProcessSpec spec { 48000.0, 512, 2 };
    // Bypassing adds no delay at this spec, so there is nothing to compensate.
    EXPECT_EQ (processor.getBypassDelaySamples (spec), 0);
}

TEST (NovuAudioProcessor, TheEntryPointRegistersTheParameterListeners)
{
    novu::test::ScopedDataRoot dataRoot;
    // Built through createPluginFilter, so the listeners checked are the ones the entry point
    // registers. The first check then shows that setting a parameter is what marks the preset
    // dirty.
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    auto* novu = dynamic_cast<NovuAudioProcessor*> (plugin.get());
    ASSERT_NE (novu, nullptr);

    EXPECT_FALSE (novu->presetsManager.isDirty());
    auto* size = novu->parameters.getParameter ("size");
    // 0.25 is a normalised value, not a percentage.
    size->setValueNotifyingHost (0.25f);
    EXPECT_TRUE (novu->presetsManager.isDirty());
}

namespace
{
void setParameter (NovuAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}
} // namespace

TEST (NovuAudioProcessor, BypassPassesTheAudioUnchanged)
{
    novu::test::ScopedDataRoot dataRoot;
    NovuAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    novu::test::fillWithRamps (buffer);
    // A copy taken before processing serves as the reference for every sample.
    const juce::AudioBuffer<float> input (buffer);
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i));
}

TEST (NovuAudioProcessor, PreparedDryGainStartsAtItsLevel)
{
    struct Case
    {
        float dryDb, expectedGain;
    } const cases[] = { { -6.0f, 0.50118723f }, { 0.0f, 1.0f }, { 12.0f, 3.9810717f }, { -60.0f, 0.0f } };

    for (const auto& c : cases)
    {
        novu::test::ScopedDataRoot dataRoot;
        NovuAudioProcessor processor;
        setParameter (processor, "dry", c.dryDb);
        setParameter (processor, "wet", -60.0f);
        // The levels are set before prepareToPlay because the checked first sample must already
        // carry the dry level.
        processor.prepareToPlay (48000.0, 64);

        // The first sample is the dry signal alone, already at its level: no ramp.
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 0, 0.5f);
        buffer.setSample (1, 0, 0.5f);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        // For example, at 0 dB the first sample must be 0.5 × 1 × outputGain.
        EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.5f * c.expectedGain * NovuAudioProcessor::outputGain) << c.dryDb;
    }
}

TEST (NovuAudioProcessor, BrokenInputIsLimitedBeforeItReachesTheLoops)
{
    novu::test::ScopedDataRoot dataRoot;
    NovuAudioProcessor processor;
    setParameter (processor, "dry", 0.0f);
    setParameter (processor, "wet", -60.0f);
    processor.prepareToPlay (48000.0, 8);

    const float poison[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f, 0.25f };
    // expected is in units of largestInputLevel: NaN becomes 0, and both infinities and ±1e30
    // become ±1, i.e. the limit with its sign.
    const float expected[] = { 0.0f, 1.0f, -1.0f, 1.0f, -1.0f, 0.0025f };

    juce::AudioBuffer<float> buffer (2, (int) std::size (poison));
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, poison[i]);

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // Dry alone at 0 dB: the output is the limited input times two.
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        EXPECT_FLOAT_EQ (buffer.getSample (0, i), expected[i] * NovuAudioProcessor::largestInputLevel * NovuAudioProcessor::outputGain)
            << "sample " << i;
}

TEST (NovuAudioProcessor, SteadyStateProcessingDoesNotAllocate)
{
    novu::test::ScopedDataRoot dataRoot;

    // Each block size gets a fresh processor with the frequency shifter and the free pre-delay
    // turned up, so that those paths run too.
    for (const int blockSize : { 64, 512 })
    {
        NovuAudioProcessor processor;
        setParameter (processor, "freqShiftGain", 80.0f);
        setParameter (processor, "predelayFreeTime", 120.0f);

        novu::test::ManualPlayHead playHead;
        playHead.play (120.0, 4, 4);
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (48000.0, blockSize);

        // A fixed seed makes the noise repeat from run to run.
        juce::Random random (3);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int i = 0; i < 400; ++i)
        {
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < blockSize; ++n)
                    buffer.setSample (c, n, random.nextFloat() - 0.5f);

            // Automation, tempo-synced pre-delay and transport jumps belong to the steady state.
            if (i % 10 == 5)
                setParameter (processor, "feedback", (float) (30 + i % 60));
            if (i == 100)
                setParameter (processor, "predelaySyncOption", 1.0f);
            if (i % 50 == 25)
                playHead.moveTo (48000 * i);

            // Only allocations made inside processBlock are counted.
            novu::test::AllocationCounter::ScopedCount count;
            processor.processBlock (buffer, midi);
            playHead.advance (blockSize);

            // The first block's count is not checked.
            if (i > 0)
            {
                ASSERT_EQ (count.getNumAllocations(), 0u) << "block " << i << " of " << blockSize << " samples";
            }
        }
    }
}

namespace
{
// Rate and block size shared by the processor and the hand-driven reference engine.
constexpr double tableRate = 48000.0;
constexpr int tableBlockSize = 512;

/** Semitones of the 29 intervals, by parameter value. */
constexpr float intervalSemitones[] = { -12, -11, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1, -0.1f, 0, 0.1f,
                                        1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 9, 24 };

/** A parameter's value as the parameter itself holds it. */
float plainValue (NovuAudioProcessor& processor, const juce::String& id)
{
    // Reads the guarded value kept by FiniteValueParameter, in plain units, trying float, then
    // int, then bool. Any other parameter, or a missing one, records a failure and yields 0.
    auto* parameter = processor.parameters.getParameter (id);

    using vl::pluginCore::FiniteValueParameter;

    if (auto* number = dynamic_cast<FiniteValueParameter<juce::AudioParameterFloat>*> (parameter))
        return number->getGuardedParameter().get();
    if (auto* choice = dynamic_cast<FiniteValueParameter<juce::AudioParameterInt>*> (parameter))
        return (float) choice->getGuardedParameter().get();
    if (auto* toggle = dynamic_cast<FiniteValueParameter<juce::AudioParameterBool>*> (parameter))
        return toggle->getGuardedParameter().get() ? 1.0f : 0.0f;

    ADD_FAILURE() << "no parameter " << id;
    return 0.0f;
}

/** Hands the processor's current parameter values to a bare engine, each by its own mapping in
    the hook's order: what the processor must do to its own engine every block. */
void applyParameterTable (ReverbEngine& engine, NovuAudioProcessor& processor)
{
    namespace id = ParameterIDs;
    auto value = [&] (const juce::String& parameter) { return plainValue (processor, parameter); };
    // A value of 0.5 or more counts as on, so switches read as 0 or 1.
    auto on = [&] (const juce::String& parameter) { return value (parameter) >= 0.5f; };

    // Converts the free pre-delay from ms to samples: 25 ms is 0.025 s, times 48000 gives 1200
    // samples, rounded.
    const auto preDelaySeconds = (float) (value (id::predelayFreeTime) * 0.001);
    engine.setPreDelay ((float) std::round ((double) preDelaySeconds * tableRate));

    engine.setFeedback (value (id::feedback) * 0.01f);

    const auto diffusion = value (id::diffusion) * 0.01f;
    // Percentages become 0..1 fractions, and size is scaled by a further 0.9: a size of 55 gives
    // 0.495.
    const auto size = value (id::size) * 0.01f * 0.9f;
    engine.tank.diffusion.setTargetValue (diffusion);
    engine.tank.size.setTargetValue (size);
    engine.tank.lowCut.setTargetValue (value (id::lowCut));
    engine.tank.highCut.setTargetValue (value (id::hiCut));

    // Every branch's tank gets the same diffusion, size and cuts as the main tank, plus a mod
    // depth of 2 % of diffusion: a diffusion of 60 gives 0.012.
    for (int k = 0; k < ReverbEngine::numBranches; ++k)
    {
        auto& tank = engine.getBranch (k).tank;
        tank.diffusion.setTargetValue (diffusion);
        tank.modDepth.setTargetValue (diffusion * 0.02f);
        tank.size.setTargetValue (size);
        tank.lowCut.setTargetValue (value (id::lowCut));
        tank.highCut.setTargetValue (value (id::hiCut));
    }

    // Pitch values are rounded to indices into intervalSemitones; the reverse switches go in as
    // the second argument of setShift.
    engine.getBranch (0).setShift (intervalSemitones[juce::roundToInt (value (id::pitchNote1))], on (id::pitchShift1Reverse));
    engine.getBranch (1).setShift (intervalSemitones[juce::roundToInt (value (id::pitchNote2))], on (id::pitchShift2Reverse));
    engine.setFrozen (on (id::freeze));

    engine.setBranchGain (0, value (id::pitchShift1Gain) * 0.01f);
    engine.setBranchGain (1, value (id::pitchShift2Gain) * 0.01f);
    engine.setBranchGain (2, value (id::freqShiftGain) * 0.01f);
    // Branch 2 takes the frequency in Hz directly, unlike the two pitch branches.
    engine.getBranch (2).setShift (value (id::freqShiftFreq), on (id::freqShiftReverse));

    // The chorus rate is 0.01 plus 0.003 per percent of mod, kept within 0..1: a mod of 35 gives
    // 0.115 and 100 gives 0.31.
    engine.chorus.rate.setTargetValue (juce::jlimit (0.0f, 1.0f, 0.01f + 0.003f * value (id::mod)));
    engine.chorus.depth.setTargetValue (value (id::mod) * 0.01f);

    const auto width = value (id::width) * 0.01f;
    engine.chorus.width.setTargetValue (width);
    engine.tank.width.setTargetValue (width);
    for (int k = 0; k < ReverbEngine::numBranches; ++k)
        engine.getBranch (k).setWidth (width);
}

/** Parameter changes made before given blocks. */
struct Automation
{
    // Block index counted from 0; the changes apply just before that block is processed.
    int block;
    std::vector<std::pair<juce::String, float>> values;
};

/** Runs noise through the processor with the dry signal at its floor and the wet one at 0 dB,
    and the same noise through an engine driven by the table by hand: the processor's output
    must be the engine's times the output gain of two, sample for sample. */
void expectProcessorFollowsTheTable (const std::vector<Automation>& automation, int numBlocks)
{
    novu::test::ScopedDataRoot dataRoot;
    NovuAudioProcessor processor;
    // Dry at -60 dB, the floor that silences it, and wet at 0 dB, so the output is the wet path
    // alone.
    setParameter (processor, ParameterIDs::dry, -60.0f);
    setParameter (processor, ParameterIDs::wet, 0.0f);
    processor.prepareToPlay (tableRate, tableBlockSize);

    ReverbEngine engine;
    // The engine is prepared with the same rate and block size as the processor, so both start
    // from the same state.
    engine.prepare (tableRate, tableBlockSize);

    juce::Random random (17);
    juce::AudioBuffer<float> buffer (2, tableBlockSize);
    juce::MidiBuffer midi;

    for (int b = 0; b < numBlocks; ++b)
    {
        for (const auto& change : automation)
            if (change.block == b)
                for (const auto& [parameter, v] : change.values)
                    setParameter (processor, parameter, v);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < tableBlockSize; ++n)
                buffer.setSample (c, n, random.nextFloat() - 0.5f);

        // The engine processes a copy of the same input block, taken before the processor writes
        // over it.
        auto expected = buffer;
        processor.processBlock (buffer, midi);

        {
            const juce::ScopedNoDenormals noDenormals;
            // The table is applied after processBlock, which reads the same values the processor
            // used, since nothing changes them in between.
            applyParameterTable (engine, processor);
            engine.process (expected);
        }

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < tableBlockSize; ++n)
                ASSERT_EQ (buffer.getSample (c, n), 2.0f * expected.getSample (c, n))
                    << "block " << b << ", channel " << c << ", sample " << n;
    }

    // Something was heard: the comparison covered the wet sound, not silence.
    EXPECT_GT (buffer.getMagnitude (0, tableBlockSize), 1.0e-3f);
}
} // namespace

TEST (NovuAudioProcessor, EveryParameterReachesTheEngineByItsMapping)
{
    // Every control away from its default and from its neighbours' values, so that a lost
    // factor, a control missing on one stage or the two pitch branches swapped all change the
    // sound.
    namespace id = ParameterIDs;
    const std::vector<std::pair<juce::String, float>> settings[] = {
        { { id::predelayFreeTime, 25.0f }, { id::feedback, 70.0f }, { id::diffusion, 60.0f }, { id::size, 55.0f }, { id::lowCut, 150.0f }, { id::hiCut, 9000.0f }, { id::pitchNote1, 21.0f }, { id::pitchShift1Reverse, 1.0f }, { id::pitchNote2, 9.0f }, { id::pitchShift1Gain, 80.0f }, { id::pitchShift2Gain, 45.0f }, { id::freqShiftGain, 60.0f }, { id::freqShiftFreq, 250.0f }, { id::freqShiftReverse, 1.0f }, { id::mod, 35.0f }, { id::width, 40.0f } },
        { { id::feedback, 30.0f }, { id::diffusion, 85.0f }, { id::size, 100.0f }, { id::pitchNote1, 14.0f }, { id::pitchNote2, 26.0f }, { id::pitchShift2Reverse, 1.0f }, { id::pitchShift1Gain, 30.0f }, { id::pitchShift2Gain, 100.0f }, { id::freqShiftGain, 20.0f }, { id::freqShiftFreq, -60.0f }, { id::mod, 100.0f }, { id::width, 0.0f } },
    };

    for (const auto& s : settings)
        expectProcessorFollowsTheTable ({ { 0, s } }, (int) (1.5 * tableRate) / tableBlockSize);
}

TEST (NovuAudioProcessor, ThawBlockRestoresTheFeedbackRememberedAtFreeze)
{
    // Feedback moved while frozen waits: the block that thaws takes the feedback from before
    // the freeze, the next block the new one.
    namespace id = ParameterIDs;
    // 100 blocks of 512 samples is just over a second. The freeze starts at block 40, feedback
    // moves at 50 while frozen, the thaw comes at 60, and a new feedback follows at 61.
    expectProcessorFollowsTheTable ({ { 0, { { id::feedback, 50.0f }, { id::freqShiftGain, 50.0f } } },
                                      { 40, { { id::freeze, 1.0f } } },
                                      { 50, { { id::feedback, 95.0f } } },
                                      { 60, { { id::freeze, 0.0f } } },
                                      { 61, { { id::feedback, 10.0f } } } },
                                    100);
}

TEST (NovuAudioProcessor, LiveKeepsTheTailsWhenATempoChangeComesWithAJump)
{
    // Ableton Live reports a relocation along with every tempo change. There, a jump in the
    // block whose tempo changed keeps the tails; a jump at an unchanged tempo and any jump in
    // other hosts cut them.
    struct Case
    {
        bool live, tempoChanges, tailsCut;
    } cases[] = {
        { true, true, false }, { true, false, true }, { false, true, true }, { false, false, true }
    };

    for (const auto& c : cases)
    {
        novu::test::ScopedDataRoot dataRoot;
        juce::PluginHostType host;
        // The flag selects one of two host types; only the first is expected to keep the tails on
        // a jump with a tempo change.
        host.type = c.live ? juce::PluginHostType::AbletonLiveGeneric : juce::PluginHostType::Reaper;
        NovuAudioProcessor processor (host);
        setParameter (processor, ParameterIDs::dry, -60.0f);

        novu::test::ManualPlayHead playHead;
        playHead.play (120.0, 4, 4);
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (tableRate, tableBlockSize);

        juce::AudioBuffer<float> buffer (2, tableBlockSize);
        juce::MidiBuffer midi;
        juce::Random random (4);

        // A second of noise, then silence: the reverb's tail.
        for (int b = 0; b < 200; ++b)
        {
            buffer.clear();
            if (b < 100)
                for (int ch = 0; ch < 2; ++ch)
                    for (int n = 0; n < tableBlockSize; ++n)
                        buffer.setSample (ch, n, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, midi);
            playHead.advance (tableBlockSize);
        }

        // The tail must still be audible before the jump, or a cut could not be told apart from
        // the reverb dying out.
        ASSERT_GT (buffer.getMagnitude (0, tableBlockSize), 1.0e-4f);

        // Jump to 10 s, i.e. 480000 samples, optionally with the tempo going from 120 to 130 in
        // the same block.
        playHead.moveTo (10 * (juce::int64) tableRate);
        if (c.tempoChanges)
            playHead.position.setBpm (130.0);

        buffer.clear();
        processor.processBlock (buffer, midi);
        // Takes the louder of the two channels, so a tail left on either one counts.
        const auto tail = juce::jmax (buffer.getMagnitude (0, 0, tableBlockSize), buffer.getMagnitude (1, 0, tableBlockSize));

        if (c.tailsCut)
            EXPECT_EQ (tail, 0.0f) << "live " << c.live << ", tempo changes " << c.tempoChanges;
        else
            EXPECT_GT (tail, 1.0e-4f) << "live " << c.live << ", tempo changes " << c.tempoChanges;
    }
}
