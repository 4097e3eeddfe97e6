// Novu's processor on the core base: its folders, fixed answers and the pass-through audio path.

#include "NovuAudioProcessor.h"
#include "NovuPresetFolders.h"
#include "support/AllocationCounter.h"
#include "support/CoreTestProcessor.h"
#include "support/ManualPlayHead.h"
#include "support/ScopedDataRoot.h"

#include <gtest/gtest.h>

TEST (NovuAudioProcessor, ConstructionCreatesTheProductFolders)
{
    novu::test::ScopedDataRoot dataRoot;
    NovuAudioProcessor processor;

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

    EXPECT_FALSE (folders.initPresetFile.exists());
}

TEST (NovuAudioProcessor, FixedAnswers)
{
    novu::test::ScopedDataRoot dataRoot;
    NovuAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Novu");
    EXPECT_TRUE (std::isinf (processor.getTailLengthSeconds()));
    EXPECT_EQ (processor.getProductYear(), 2020);
    EXPECT_EQ (processor.getVersionText(), "v1.0.4 - Undefined");
    EXPECT_TRUE (processor.getUpdateUrl().startsWith ("https://"));
    EXPECT_TRUE (processor.getUpdateUrl().endsWith ("/releaseNotes/novu"));
    EXPECT_TRUE (processor.getProductPageUrl().startsWith ("https://"));
    EXPECT_TRUE (processor.getProductPageUrl().endsWith ("/product/novu"));
    EXPECT_EQ (processor.localisedStrings.getLanguageCode(), "en");
    EXPECT_EQ (processor.getParameters().size(), 24);

    juce::dsp::ProcessSpec spec { 48000.0, 512, 2 };
    EXPECT_EQ (processor.getBypassDelaySamples (spec), 0);
}

TEST (NovuAudioProcessor, TheEntryPointRegistersTheParameterListeners)
{
    novu::test::ScopedDataRoot dataRoot;
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    auto* novu = dynamic_cast<NovuAudioProcessor*> (plugin.get());
    ASSERT_NE (novu, nullptr);

    EXPECT_FALSE (novu->presetsManager.isDirty());
    auto* size = novu->parameters.getParameter ("size");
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
        processor.prepareToPlay (48000.0, 64);

        // The first sample is the dry signal alone, already at its level: no ramp.
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 0, 0.5f);
        buffer.setSample (1, 0, 0.5f);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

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

    for (const int blockSize : { 64, 512 })
    {
        NovuAudioProcessor processor;
        setParameter (processor, "freqShiftGain", 80.0f);
        setParameter (processor, "predelayFreeTime", 120.0f);

        novu::test::ManualPlayHead playHead;
        playHead.play (120.0, 4, 4);
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (48000.0, blockSize);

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

            novu::test::AllocationCounter::ScopedCount count;
            processor.processBlock (buffer, midi);
            playHead.advance (blockSize);

            if (i > 0)
                ASSERT_EQ (count.getNumAllocations(), 0u) << "block " << i << " of " << blockSize << " samples";
        }
    }
}
