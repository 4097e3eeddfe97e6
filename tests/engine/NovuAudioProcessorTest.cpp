// Novu's processor on the core base: its folders, fixed answers and the pass-through audio path.

#include "NovuAudioProcessor.h"
#include "NovuPresetFolders.h"
#include "support/CoreTestProcessor.h"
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

TEST (NovuAudioProcessor, AudioPassesUnchangedProcessedOrBypassed)
{
    novu::test::ScopedDataRoot dataRoot;
    NovuAudioProcessor processor;
    processor.prepareToPlay (44100.0, 256);

    for (const bool bypassed : { false, true })
    {
        juce::AudioBuffer<float> buffer (2, 256);
        novu::test::fillWithRamps (buffer);
        const juce::AudioBuffer<float> input (buffer);
        juce::MidiBuffer midi;

        if (bypassed)
            processor.processBlockBypassed (buffer, midi);
        else
            processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (buffer.getSample (channel, i), input.getSample (channel, i)) << bypassed;
    }
}
