// The process-wide settings store: one file, read by the first share, written by the last.

#include "support/ScopedDataRoot.h"

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

using vl::pluginCore::SettingsStore;
using SettingsShare = juce::SharedResourcePointer<SettingsStore>;

namespace
{
juce::String readStoredTree (const juce::File& settingsFile)
{
    juce::PropertiesFile file (settingsFile, SettingsStore::getFileOptions());
    return file.getValue ("settings");
}

// Backdates the file so that any later write shows up as a new modification time.
juce::Time backdate (const juce::File& file)
{
    const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    file.setLastModificationTime (past);
    return file.getLastModificationTime();
}
} // namespace

TEST (SettingsStore, LivesInTheRedirectedUserFolder)
{
    novu::test::ScopedDataRoot dataRoot;
    EXPECT_EQ (SettingsStore::getSettingsFile(),
               dataRoot.getUserFolder().getChildFile ("Velmor").getChildFile ("Novu").getChildFile ("Novu.settings"));
}

TEST (SettingsStore, AllSharesSeeOneStoreAndOnlyTheLastReleaseWritesTheFile)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto settingsFile = SettingsStore::getSettingsFile();

    {
        SettingsShare processorShare;
        {
            SettingsShare editorShare;
            EXPECT_EQ (&processorShare->settingsTree, &editorShare->settingsTree);
            EXPECT_EQ (editorShare->settingsTree.getType(), SettingsStore::settingsId);
            editorShare->settingsTree.setProperty (SettingsStore::lastVersionCheckId, "1234567", nullptr);
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // a pending save timer would fire here
        EXPECT_FALSE (settingsFile.exists()) << "written before the last share went";
        EXPECT_EQ (processorShare->settingsTree[SettingsStore::lastVersionCheckId].toString(), "1234567");
    }

    ASSERT_TRUE (settingsFile.existsAsFile());
    EXPECT_TRUE (readStoredTree (settingsFile).contains ("lastVersionCheck=\"1234567\""));

    // A new store reads the file again.
    SettingsShare reader;
    EXPECT_EQ (reader->settingsTree[SettingsStore::lastVersionCheckId].toString(), "1234567");
}

TEST (SettingsStore, ALifetimeWithoutChangesLeavesTheFileUntouched)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto settingsFile = SettingsStore::getSettingsFile();

    {
        SettingsShare share;
        share->settingsTree.setProperty ("defaultWidth", "1200", nullptr);
    }
    ASSERT_TRUE (settingsFile.existsAsFile());

    const auto contentBefore = settingsFile.loadFileAsString();
    const auto timeBefore = backdate (settingsFile);

    {
        SettingsShare share;
        EXPECT_EQ (share->settingsTree["defaultWidth"].toString(), "1200");
        share->settingsTree.setProperty ("defaultWidth", "1200", nullptr); // the same value again
    }

    EXPECT_EQ (settingsFile.getLastModificationTime(), timeBefore);
    EXPECT_EQ (settingsFile.loadFileAsString(), contentBefore);
}

TEST (SettingsStore, FirstRunWithoutChangesCreatesNoFile)
{
    novu::test::ScopedDataRoot dataRoot;
    {
        SettingsShare share;
        EXPECT_EQ (share->settingsTree.getNumProperties(), 0);
    }
    EXPECT_FALSE (SettingsStore::getSettingsFile().exists());
}

TEST (SettingsStore, UnknownKeysSurviveARoundTrip)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto settingsFile = SettingsStore::getSettingsFile();

    {
        SettingsShare share;
        share->settingsTree.setProperty ("someFutureKey", "keep me", nullptr);
        share->settingsTree.setProperty (SettingsStore::checkForUpdatesId, "0", nullptr);
    }
    {
        SettingsShare share;
        share->settingsTree.setProperty (SettingsStore::lastChangeLogTimeId, "99", nullptr);
    }

    SettingsShare share;
    EXPECT_EQ (share->settingsTree["someFutureKey"].toString(), "keep me");
    EXPECT_EQ (share->settingsTree[SettingsStore::checkForUpdatesId].toString(), "0");
    EXPECT_EQ (share->settingsTree[SettingsStore::lastChangeLogTimeId].toString(), "99");
}

TEST (SettingsStore, ASettingsTextThatIsNotXmlGivesAnEmptyTree)
{
    struct Case
    {
        const char* description;
        const char* storedText;
    };

    const Case cases[] = {
        { "plain words", "this is not xml" },
        { "a declaration without an element", "<?xml version=\"1.0\"?>" },
        { "control characters", "\x01\x02\x03" },
    };

    for (const auto& c : cases)
    {
        novu::test::ScopedDataRoot dataRoot;
        {
            juce::PropertiesFile file (SettingsStore::getSettingsFile(), SettingsStore::getFileOptions());
            file.setValue ("settings", juce::String (c.storedText));
            ASSERT_TRUE (file.save()) << c.description;
        }

        SettingsShare share;
        EXPECT_TRUE (share->settingsTree.isValid()) << c.description;
        EXPECT_EQ (share->settingsTree.getNumProperties(), 0) << c.description;
    }
}

TEST (SettingsStore, AFileThatIsNotAPropertiesFileGivesAnEmptyTree)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto settingsFile = SettingsStore::getSettingsFile();
    settingsFile.getParentDirectory().createDirectory();
    settingsFile.replaceWithText ("garbage \0 bytes");

    SettingsShare share;
    EXPECT_EQ (share->settingsTree.getNumProperties(), 0);
}
