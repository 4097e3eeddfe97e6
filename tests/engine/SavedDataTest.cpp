// Songs and presets saved by Novu 1.0.4 must load unchanged into every later version. The files in
// tests/fixtures were written once by version 1.0.4 and are never regenerated: a renamed parameter
// ID, a changed range or a changed state format makes these tests fail.

#include "NovuAudioProcessor.h"
#include "ParameterIDs.h"
#include "support/ScopedDataRoot.h"

#include <gtest/gtest.h>

namespace
{
// Resolves a fixture's file name inside the folder that NOVU_TEST_FIXTURES_DIR names.
juce::File fixture (const char* name)
{
    return juce::File (NOVU_TEST_FIXTURES_DIR).getChildFile (name);
}

/** Every parameter of the fixtures, away from its default. The IDs are written out as the saved
    files hold them, never through ParameterIDs. */
struct SavedValue
{
    const char* id;
    // inPreset and inHostState differ only for mod, because the host state was saved after mod
    // changed. Each loading test therefore checks against the column for its own file.
    float inPreset;
    float inHostState;
};

// Listed in the same order as the ids table in the first test, which ties that order to the host's
// parameter indices.
const SavedValue savedValues[] = {
    { "predelaySyncOption", 1.0f, 1.0f },
    { "predelayFreeTime", 123.5f, 123.5f },
    { "predelayNoteTime", 12.0f, 12.0f }, // "1/4"
    { "feedback", 37.0f, 37.0f },
    { "size", 42.0f, 42.0f },
    { "diffusion", 64.0f, 64.0f },
    { "freeze", 1.0f, 1.0f },
    { "lowCut", 250.0f, 250.0f },
    { "hiCut", 8000.0f, 8000.0f },
    { "pitchNote1", 21.0f, 21.0f }, // "+5th"
    { "pitchShift1Gain", 55.0f, 55.0f },
    { "pitchShift1Reverse", 1.0f, 1.0f },
    { "pitchNote2", 3.0f, 3.0f }, // "-Maj 6th"
    { "pitchShift2Gain", 33.0f, 33.0f },
    { "pitchShift2Reverse", 1.0f, 1.0f },
    { "freqShiftFreq", -25.0f, -25.0f },
    { "freqShiftReverse", 1.0f, 1.0f },
    { "freqShiftGain", 48.0f, 48.0f },
    { "width", 70.0f, 70.0f },
    { "mod", 15.0f, 85.0f }, // changed after the preset was saved
    { "dry", -12.5f, -12.5f },
    { "wet", 3.5f, 3.5f },
    { "dryEnabled", 0.0f, 0.0f },
    { "wetEnabled", 0.0f, 0.0f },
};

// createPluginFilter returns a plain AudioProcessor. release hands its ownership to the downcast
// pointer, so each test reaches NovuAudioProcessor's members through a single owner.
std::unique_ptr<NovuAudioProcessor> makeNovu()
{
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    return std::unique_ptr<NovuAudioProcessor> (dynamic_cast<NovuAudioProcessor*> (plugin.release()));
}

float plainValue (NovuAudioProcessor& processor, const char* id)
{
    auto* parameter = processor.parameters.getParameter (id);
    // A missing parameter gives NaN, which makes every EXPECT_NEAR on it fail rather than pass
    // against some default. convertFrom0to1 maps the normalised value back to the control's own
    // range, the units the fixture table lists.
    return parameter == nullptr ? std::numeric_limits<float>::quiet_NaN() : parameter->convertFrom0to1 (parameter->getValue());
}

/** The state document that saving the processor now would write holds every literal ID once. */
void expectEverySavedIdWrittenBack (NovuAudioProcessor& processor)
{
    // Builds the document from the processor's current state, so the check covers what loading
    // left behind.
    const auto xml = processor.createStateXml();
    const auto* params = xml->getChildByName ("PARAMS");
    // A failed ASSERT here returns from this helper only; the calling test keeps running.
    ASSERT_NE (params, nullptr);

    // Counting instead of just finding catches both an ID that was dropped and one written twice.
    for (const auto& saved : savedValues)
    {
        int count = 0;

        for (const auto* param : params->getChildWithTagNameIterator ("PARAM"))
            if (param->getStringAttribute ("id") == saved.id)
                ++count;

        EXPECT_EQ (count, 1) << saved.id;
    }
}
} // namespace

TEST (SavedData, TheParameterIdsAreTheTextsThatSavedFilesHold)
{
    // Holds references to the ParameterIDs constants, so their current texts are compared. Entry i
    // must describe the i-th parameter the host sees.
    const std::pair<const juce::String&, const char*> ids[] = {
        { ParameterIDs::predelaySyncOption, "predelaySyncOption" },
        { ParameterIDs::predelayFreeTime, "predelayFreeTime" },
        { ParameterIDs::predelayNoteTime, "predelayNoteTime" },
        { ParameterIDs::feedback, "feedback" },
        { ParameterIDs::size, "size" },
        { ParameterIDs::diffusion, "diffusion" },
        { ParameterIDs::freeze, "freeze" },
        { ParameterIDs::lowCut, "lowCut" },
        { ParameterIDs::hiCut, "hiCut" },
        { ParameterIDs::pitchNote1, "pitchNote1" },
        { ParameterIDs::pitchShift1Gain, "pitchShift1Gain" },
        { ParameterIDs::pitchShift1Reverse, "pitchShift1Reverse" },
        { ParameterIDs::pitchNote2, "pitchNote2" },
        { ParameterIDs::pitchShift2Gain, "pitchShift2Gain" },
        { ParameterIDs::pitchShift2Reverse, "pitchShift2Reverse" },
        { ParameterIDs::freqShiftFreq, "freqShiftFreq" },
        { ParameterIDs::freqShiftReverse, "freqShiftReverse" },
        { ParameterIDs::freqShiftGain, "freqShiftGain" },
        { ParameterIDs::width, "width" },
        { ParameterIDs::mod, "mod" },
        { ParameterIDs::dry, "dry" },
        { ParameterIDs::wet, "wet" },
        { ParameterIDs::dryEnabled, "dryEnabled" },
        { ParameterIDs::wetEnabled, "wetEnabled" },
    };

    // Declared before the processor, so it is destroyed after the processor.
    novu::test::ScopedDataRoot dataRoot;
    const auto processor = makeNovu();
    const auto& parameters = processor->getParameters();
    // Keeps the ids[i] lookup below in range, and fails when a parameter is added or removed.
    ASSERT_EQ (parameters.size(), (int) std::size (ids));

    // In the host's order, which hosts that save by index rely on.
    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& [constant, literal] = ids[i];
        EXPECT_EQ (constant, juce::String (literal));

        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), juce::String (literal)) << "parameter " << i;
        // Every parameter must carry version hint 1.
        EXPECT_EQ (withId->getVersionHint(), 1) << literal;
    }
}

TEST (SavedData, AHostStateOfVersion104LoadsEveryValueTheLocksAndThePresetReference)
{
    juce::MemoryBlock state;
    // Stops the test if the fixture cannot be read, before an empty block reaches
    // setStateInformation.
    ASSERT_TRUE (fixture ("novu-1.0.4.hoststate").loadFileAsData (state));

    novu::test::ScopedDataRoot dataRoot;
    const auto processor = makeNovu();
    processor->setStateInformation (state.getData(), (int) state.getSize());

    for (const auto& saved : savedValues)
        EXPECT_NEAR (plainValue (*processor, saved.id), saved.inHostState, 1.0e-3f) << saved.id;

    // The editor size and the lock list come from the host state. The lock list must match in
    // order, not just in content.
    EXPECT_EQ (processor->editorWidth, 1155);
    EXPECT_EQ (processor->editorHeight, 503);
    EXPECT_EQ (processor->lockedParameterIds, juce::StringArray ({ "wet", "dry", "wetEnabled", "dryEnabled" }));

    const auto& presets = processor->presetsManager;
    // The host state points at a preset in the user folder. Its mod value differs from that
    // preset's, and the preset is expected to be reported as changed.
    EXPECT_EQ (presets.getCurrentPreset(), presets.folders.userFolder.getChildFile ("Pads").getChildFile ("Warm Hall.vlpreset"));
    EXPECT_TRUE (presets.isDirty());

    expectEverySavedIdWrittenBack (*processor);
}

TEST (SavedData, APresetOfVersion104LoadsEveryValue)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto processor = makeNovu();
    auto& presets = processor->presetsManager;

    // This is the same location the host-state fixture refers to.
    const auto preset = presets.folders.userFolder.getChildFile ("Pads").getChildFile ("Warm Hall.vlpreset");
    ASSERT_TRUE (preset.getParentDirectory().createDirectory());
    ASSERT_TRUE (fixture ("novu-1.0.4.vlpreset").copyFileTo (preset));

    // The return value is not checked here; the value and state checks below show whether the load
    // worked.
    presets.loadPreset (preset);

    for (const auto& saved : savedValues)
        EXPECT_NEAR (plainValue (*processor, saved.id), saved.inPreset, 1.0e-3f) << saved.id;

    EXPECT_EQ (processor->editorWidth, 1155);
    EXPECT_EQ (processor->editorHeight, 503);
    EXPECT_EQ (presets.getCurrentPreset(), preset);
    // Right after loading, the values match the preset file, so it is not dirty. mod reads 15
    // here, not the host state's 85.
    EXPECT_FALSE (presets.isDirty());

    expectEverySavedIdWrittenBack (*processor);
}

TEST (SavedData, APresetOfVersion104SavedAgainInUtf16LoadsEveryValue)
{
    // Each encoding gets its own data root and processor, so nothing from the first load carries
    // into the second.
    for (const auto* name : { "novu-1.0.4-utf16le.vlpreset", "novu-1.0.4-utf16be.vlpreset" })
    {
        novu::test::ScopedDataRoot dataRoot;
        const auto processor = makeNovu();
        auto& presets = processor->presetsManager;

        // The preset sits directly in the user folder rather than under Pads.
        const auto preset = presets.folders.userFolder.getChildFile ("Warm Hall.vlpreset");
        ASSERT_TRUE (preset.getParentDirectory().createDirectory());
        ASSERT_TRUE (fixture (name).copyFileTo (preset));

        // EXPECT rather than ASSERT, so a failed load still lets the value checks report each
        // parameter that differs.
        EXPECT_TRUE (presets.loadPreset (preset)) << name;

        for (const auto& saved : savedValues)
            EXPECT_NEAR (plainValue (*processor, saved.id), saved.inPreset, 1.0e-3f) << name << " " << saved.id;

        EXPECT_EQ (processor->editorWidth, 1155) << name;
        EXPECT_EQ (presets.getCurrentPreset(), preset) << name;
    }
}
