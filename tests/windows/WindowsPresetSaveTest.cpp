// Saving presets on Windows: the preset is replaced by a rename that never removes anything else,
// and whatever is not a preset file (a folder, a hidden file) is never written over.

#include "support/CoreTestProcessor.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

namespace
{
// Each test gets a fresh processor and an empty subfolder of its user preset folder.
struct WindowsPresetSave : ::testing::Test
{
    std::unique_ptr<novu::test::CoreTestProcessor> processor = novu::test::makeCoreTestProcessor();
    vl::pluginCore::PresetsManager& presets = processor->presetsManager;
    // Initialised from presets, which is declared above it; members initialise in declaration
    // order, so moving this line above processor or presets would read an unset reference.
    const juce::File folder = presets.folders.userFolder.getChildFile ("Windows save test");
    juce::StringArray alerts;

    void SetUp() override
    {
        // Removes anything left from an earlier run, so entries() starts from an empty folder.
        folder.deleteRecursively();
        ASSERT_TRUE (folder.createDirectory());
        // Alerts are collected instead of shown, so each test can count them and read their text.
        presets.setAlertLauncher ([this] (const juce::String&, const juce::String& message) { alerts.add (message); });
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** Every file and folder below the test folder, hidden ones included, one a line; folders end
        in '\'. */
    juce::String entries() const
    {
        juce::StringArray names;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getRelativePathFrom (folder) + (entry.isDirectory() ? "\\" : ""));

        // Sorted ignoring case, so the listing does not depend on iteration order and two listings
        // compare as plain strings.
        names.sort (true);
        return names.joinIntoString ("\n");
    }
};
} // namespace

TEST_F (WindowsPresetSave, APresetIsReplacedButAFolderOrAHiddenFileNamedLikeOneNever)
{
    const auto empty = folder.getChildFile ("Empty.vlpreset");
    ASSERT_TRUE (empty.createDirectory());
    const auto full = folder.getChildFile ("Full.vlpreset");
    ASSERT_TRUE (full.createDirectory());
    ASSERT_TRUE (full.getChildFile ("notes.txt").replaceWithText ("kept"));
    const auto hidden = folder.getChildFile ("Ghost.vlpreset");
    ASSERT_TRUE (hidden.replaceWithText ("hidden by its attribute"));
    // Ghost is an ordinary file whose only difference is the hidden attribute.
    ASSERT_TRUE (SetFileAttributesW (hidden.getFullPathName().toWideCharPointer(), FILE_ATTRIBUTE_HIDDEN));

    // Each target comes with a word the alert about it must contain.
    const std::pair<juce::File, const char*> cases[] = { { empty, "folder" }, { full, "folder" }, { hidden, "hidden" } };
    const auto before = entries();

    for (const auto& [target, reason] : cases)
    {
        SCOPED_TRACE (target.getFileName().toStdString());
        // Raising size on every pass makes the state dirty before each save; isDirty afterwards
        // shows the refused save left it dirty.
        processor->setPlain ("size", processor->getPlain ("size") + 1.0f);
        alerts.clear();

        presets.saveChosenFile (target);

        // An unchanged listing means nothing was created, removed or left behind, a temporary file
        // included.
        EXPECT_EQ (entries(), before);
        EXPECT_TRUE (presets.isDirty());
        EXPECT_EQ (alerts.size(), 1);
        const auto alert = alerts.joinIntoString ("\n");
        EXPECT_TRUE (alert.contains (target.getFullPathName())) << alert;
        EXPECT_TRUE (alert.contains (reason)) << alert;
    }

    EXPECT_TRUE (empty.isDirectory());
    EXPECT_EQ (full.getChildFile ("notes.txt").loadFileAsString(), "kept");
    EXPECT_EQ (hidden.loadFileAsString(), "hidden by its attribute");
    EXPECT_FALSE (presets.isPresetFile (hidden));

    // A preset beside them is saved and saved over, and nothing else is left behind.
    const auto preset = folder.getChildFile ("Warm.vlpreset");
    processor->setPlain ("size", 20.0f);
    ASSERT_TRUE (presets.savePreset (preset, false));
    processor->setPlain ("size", 30.0f);
    alerts.clear();

    // The value check expects this to write over Warm.vlpreset, the preset savePreset just wrote,
    // with size now 30.
    presets.saveCurrentPreset();

    EXPECT_TRUE (alerts.isEmpty()) << alerts.joinIntoString ("\n");
    EXPECT_FALSE (presets.isDirty());
    EXPECT_TRUE (preset.loadFileAsString().contains ("\"30")) << preset.loadFileAsString();
    // Warm.vlpreset sorts after Empty, Full and Ghost, so it is appended to the old listing; any
    // other extra entry would break the match.
    EXPECT_EQ (entries(), before + "\nWarm.vlpreset");
}

TEST_F (WindowsPresetSave, TheReplacingRenameTakesAFileButNeverAFolder)
{
    const auto source = folder.getChildFile ("new.tmp");
    const auto target = folder.getChildFile ("Old.vlpreset");
    ASSERT_TRUE (source.replaceWithText ("new"));
    ASSERT_TRUE (target.replaceWithText ("old"));

    // Over an existing file the rename succeeds: the target takes the new contents and the source
    // disappears.
    EXPECT_TRUE (vl::pluginCore::platform::replaceByRenaming (source, target).wasOk());
    EXPECT_EQ (target.loadFileAsString(), "new");
    EXPECT_FALSE (source.exists());

    const auto aFolder = folder.getChildFile ("Folder.vlpreset");
    ASSERT_TRUE (aFolder.createDirectory());
    ASSERT_TRUE (source.replaceWithText ("new"));

    // Onto a folder the rename fails with a message, and both the folder and the source file are
    // left as they were.
    const auto result = vl::pluginCore::platform::replaceByRenaming (source, aFolder);
    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    EXPECT_TRUE (aFolder.isDirectory());
    EXPECT_EQ (source.loadFileAsString(), "new");
}
