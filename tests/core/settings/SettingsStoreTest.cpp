// The process-wide settings store: one file, read by the first share, written by the last.

#include "support/PropertiesFiles.h"
#include "support/ScopedDataRoot.h"
#include "support/SpecialFiles.h"
#include "support/StoredDataPaths.h"
#include "support/UnprivilegedFileAccess.h"

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

using vl::pluginCore::SettingsStore;
using SettingsShare = juce::SharedResourcePointer<SettingsStore>;

namespace
{
// Reads the file with the store's own options and returns the raw text stored under the "settings"
// key, so assertions see what is on disk rather than what a store holds.
juce::String readStoredTree (const juce::File& settingsFile)
{
    juce::PropertiesFile file (settingsFile, SettingsStore::getFileOptions());
    return file.getValue ("settings");
}

// Backdates the file so that any later write shows up as a new modification time.
juce::Time backdate (const juce::File& file)
{
    // An hour back, any later rewrite gets a clearly newer time. The time is read back rather than
    // returned as set, because the file system may round what it stores.
    const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    file.setLastModificationTime (past);
    return file.getLastModificationTime();
}
} // namespace

// The settings file sits inside the redirected user folder, so these tests never touch the real
// settings.
TEST (SettingsStore, LivesInTheRedirectedUserFolder)
{
    novu::test::ScopedDataRoot dataRoot;
    EXPECT_EQ (SettingsStore::getSettingsFile(),
               dataRoot.getUserFolder().getChildFile ("Velmor").getChildFile ("Novu").getChildFile ("Novu.settings"));
}

// Every SharedResourcePointer share refers to one store, so a change made through one share is
// seen through the other. The file is written only when the last share goes, and a store created
// after that reads the file again.
TEST (SettingsStore, AllSharesSeeOneStoreAndOnlyTheLastReleaseWritesTheFile)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto settingsFile = SettingsStore::getSettingsFile();

    {
        SettingsShare processorShare;
        {
            SettingsShare editorShare;
            // Equal addresses prove that both shares hold the same instance.
            EXPECT_EQ (&processorShare->settingsTree, &editorShare->settingsTree);
            EXPECT_EQ (editorShare->settingsTree.getType(), SettingsStore::settingsId);
            editorShare->settingsTree.setProperty (SettingsStore::lastVersionCheckId, "1234567", nullptr);
        }

        // Running the message loop for 50 ms lets any timer-driven save fire, so a missing file
        // afterwards shows the save waits for the last release.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // a pending save timer would fire here
        EXPECT_FALSE (settingsFile.exists()) << "written before the last share went";
        EXPECT_EQ (processorShare->settingsTree[SettingsStore::lastVersionCheckId].toString(), "1234567");
    }

    // Both shares are gone, so the store has been destroyed and must have written the file.
    ASSERT_TRUE (settingsFile.existsAsFile());
    EXPECT_TRUE (readStoredTree (settingsFile).contains ("lastVersionCheck=\"1234567\""));

    // A new store reads the file again.
    SettingsShare reader;
    EXPECT_EQ (reader->settingsTree[SettingsStore::lastVersionCheckId].toString(), "1234567");
}

// Setting a property to the value it already holds is no change, so the second lifetime writes
// nothing: content and backdated time both stay.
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

// An empty tree left unchanged writes no file on a first run.
TEST (SettingsStore, FirstRunWithoutChangesCreatesNoFile)
{
    novu::test::ScopedDataRoot dataRoot;
    {
        SettingsShare share;
        EXPECT_EQ (share->settingsTree.getNumProperties(), 0);
    }
    EXPECT_FALSE (SettingsStore::getSettingsFile().exists());
}

// Each save writes the whole tree, so a key the store never names, and a key from an earlier
// lifetime, survive a later lifetime that set only lastChangeLogTime.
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

// The file is a sound properties file saved by the framework, but its settings value is not XML;
// each time the store still gives a valid tree with no properties.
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

    // Each case gets its own data root, so no file carries over between cases.
    for (const auto& c : cases)
    {
        novu::test::ScopedDataRoot dataRoot;
        {
            // Scoped so that the PropertiesFile is saved and gone before the store opens the same
            // file.
            juce::PropertiesFile file (SettingsStore::getSettingsFile(), SettingsStore::getFileOptions());
            file.setValue ("settings", juce::String (c.storedText));
            ASSERT_TRUE (file.save()) << c.description;
        }

        SettingsShare share;
        EXPECT_TRUE (share->settingsTree.isValid()) << c.description;
        EXPECT_EQ (share->settingsTree.getNumProperties(), 0) << c.description;
    }
}

// Bytes that form no properties file at all also leave the store with an empty tree.
TEST (SettingsStore, AFileThatIsNotAPropertiesFileGivesAnEmptyTree)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto settingsFile = SettingsStore::getSettingsFile();
    settingsFile.getParentDirectory().createDirectory();
    settingsFile.replaceWithText ("garbage \0 bytes");

    SettingsShare share;
    EXPECT_EQ (share->settingsTree.getNumProperties(), 0);
}

namespace
{
/** A sound properties file whose stored settings text is `settingsText`. */
juce::String propertiesFileStoring (const juce::String& settingsText)
{
    return novu::test::propertiesFileStoring ("settings", settingsText);
}
} // namespace

// For each damaged file the store starts with a valid, empty tree, and moves the file to its
// ".damaged" sibling with the bytes unchanged. The change made afterwards is saved as a fresh file
// that the next store reads, while the set-aside copy stays as it was.
TEST (SettingsStore, ADamagedFileIsSetAsideAndTheStoreStartsFromDefaults)
{
    // The damage in the file itself, and in the settings text it stores.
    auto cases = novu::test::propertiesFilesDamagedByEachDocument ("settings", "settings");

    // The framework's properties file asserts on tags that match its own only when case is ignored.
    const juce::String otherShapes[][2] = {
        { "the file's tag in other letters", "<properties><VALUE name=\"settings\" val=\"&lt;settings/&gt;\"/></properties>" },
        { "a value's tag in other letters", "<PROPERTIES><value name=\"settings\" val=\"&lt;settings/&gt;\"/></PROPERTIES>" },
        { "settings text of another tag", propertiesFileStoring ("<other checkForUpdates=\"1\"/>") },
        // The framework's one-line writer, which the properties file uses on a stored element,
        // crashes on an element that follows text and has children.
        { "text beside the elements of a stored element",
          "<PROPERTIES><VALUE name=\"other\"><a>text<b><c/></b></a></VALUE></PROPERTIES>" },
    };

    // Each row is a name and the file text, added as bytes.
    for (const auto& [name, text] : otherShapes)
        cases.push_back ({ name, novu::test::bytesOf (text) });

    // The framework also reads a binary form, starting with "PROP" and a count of values.
    const unsigned char binaryProperties[] = { 'P', 'R', 'O', 'P', 0xff, 0xff, 0xff, 0x7f, 1, 0, 0, 0, 'a' };
    cases.push_back ({ "binary properties claiming two billion values", juce::MemoryBlock (binaryProperties, sizeof (binaryProperties)) });

    for (const auto& c : cases)
    {
        novu::test::ScopedDataRoot dataRoot;
        const auto settingsFile = SettingsStore::getSettingsFile();
        // The set-aside name is the settings file name with ".damaged" appended, in the same
        // folder.
        const auto setAside = settingsFile.getSiblingFile ("Novu.settings.damaged");
        ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        {
            SettingsShare share;
            EXPECT_TRUE (share->settingsTree.isValid()) << c.name;
            EXPECT_EQ (share->settingsTree.getNumProperties(), 0) << c.name;
            EXPECT_FALSE (settingsFile.exists()) << c.name;
            EXPECT_EQ (novu::test::bytesOf (setAside), c.bytes) << c.name;
            share->settingsTree.setProperty (SettingsStore::checkForUpdatesId, "0", nullptr);
        }

        // The next save writes a sound file that the next store reads.
        SettingsShare share;
        EXPECT_EQ (share->settingsTree[SettingsStore::checkForUpdatesId].toString(), "0") << c.name;
        EXPECT_EQ (novu::test::bytesOf (setAside), c.bytes) << c.name;
    }
}

// Each damaged load gets a set-aside name of its own instead of replacing an earlier one: the
// first is ".damaged", then ".damaged-2" and ".damaged-3", in load order.
TEST (SettingsStore, DamagedFilesSetAsideEarlierAreKept)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto settingsFile = SettingsStore::getSettingsFile();
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());

    const juce::StringArray damaged { "<PROPERTIES>first", "<PROPERTIES>second", "<PROPERTIES>third" };

    for (const auto& text : damaged)
    {
        // Each share lives only through one iteration, so every load is a new store reading the
        // text just written.
        ASSERT_TRUE (settingsFile.replaceWithText (text));
        SettingsShare share;
        EXPECT_EQ (share->settingsTree.getNumProperties(), 0) << text;
    }

    EXPECT_EQ (settingsFile.getSiblingFile ("Novu.settings.damaged").loadFileAsString(), damaged[0]);
    EXPECT_EQ (settingsFile.getSiblingFile ("Novu.settings.damaged-2").loadFileAsString(), damaged[1]);
    EXPECT_EQ (settingsFile.getSiblingFile ("Novu.settings.damaged-3").loadFileAsString(), damaged[2]);
}

// A FIFO at the settings path is no regular file. The store moves it aside without reading it, and
// the helper checks that creating the share returns instead of blocking.
TEST (SettingsStore, ASettingsPathThatIsNoFileIsSetAsideWithoutWaiting)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto settingsFile = SettingsStore::getSettingsFile();
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (novu::test::makeFifo (settingsFile));

    // Opening a FIFO to read it waits for a writer that never comes.
    EXPECT_TRUE (novu::test::finishesWithoutAWriter (settingsFile, [] {
        SettingsShare share;
        EXPECT_EQ (share->settingsTree.getNumProperties(), 0);
    }));

    EXPECT_FALSE (settingsFile.exists());
    EXPECT_TRUE (settingsFile.getSiblingFile ("Novu.settings.damaged").exists());
}

// A settings file kept from version 1.0.4 is read as it stands. With no change made nothing is
// saved, so its bytes stay the same and nothing is set aside.
TEST (SettingsStore, AFileOfVersion104IsReadAsItIs)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto settingsFile = SettingsStore::getSettingsFile();
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (juce::File (NOVU_TEST_FIXTURES_DIR).getChildFile ("novu-1.0.4.settings").copyFileTo (settingsFile));
    const auto before = novu::test::bytesOf (settingsFile);

    {
        SettingsShare share;
        EXPECT_EQ (share->settingsTree[SettingsStore::checkForUpdatesId].toString(), "0");
        EXPECT_EQ (share->settingsTree["defaultWidth"].toString(), "1380");
    }

    EXPECT_EQ (novu::test::bytesOf (settingsFile), before);
    EXPECT_FALSE (settingsFile.getSiblingFile ("Novu.settings.damaged").exists());
}

// Empty or blank CDATA sections are read, whether they sit under another key or inside the
// settings. A section holding text, or a blank one in settings of another tag, gets the file set
// aside. In every case a later change is saved, and the next store reads it along with the
// expected checkForUpdates.
TEST (SettingsStore, AStoredElementWithACDataSectionIsReadOrSetAsideWithoutHarm)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool setAside;
        const char* checkForUpdates; ///< as read
    };

    // The framework's parser keeps an empty text element for an empty or blank CDATA section, and
    // its one-line writer, which the framework's properties file uses, fails on an element that
    // follows text: every load of the plug-in crashed on the first of these.
    const Case cases[] = {
        { "an empty section under another key", "<PROPERTIES><VALUE name=\"x\"><a><![CDATA[]]><b><c/></b></a></VALUE></PROPERTIES>", false, "" },
        { "a blank section under another key", "<PROPERTIES><VALUE name=\"x\"><a><![CDATA[ ]]><b><c/></b></a></VALUE></PROPERTIES>", false, "" },
        { "an empty section in the settings",
          "<PROPERTIES><VALUE name=\"settings\"><settings checkForUpdates=\"0\"><![CDATA[]]><b><c/></b></settings></VALUE></PROPERTIES>", false, "0" },
        { "a blank section in the settings",
          "<PROPERTIES><VALUE name=\"settings\"><settings checkForUpdates=\"0\"><![CDATA[ ]]><b><c/></b></settings></VALUE></PROPERTIES>", false, "0" },
        { "a blank section in settings of another tag", "<PROPERTIES><VALUE name=\"settings\"><a><![CDATA[ ]]><b><c/></b></a></VALUE></PROPERTIES>", true, "" },
        { "a section with text under another key", "<PROPERTIES><VALUE name=\"x\"><a><![CDATA[x]]><b><c/></b></a></VALUE></PROPERTIES>", true, "" },
        { "a section with text in the settings",
          "<PROPERTIES><VALUE name=\"settings\"><settings checkForUpdates=\"0\"><![CDATA[x]]><b><c/></b></settings></VALUE></PROPERTIES>", true, "" },
    };

    for (const auto& c : cases)
    {
        // SCOPED_TRACE labels every failure in this iteration with the case name.
        SCOPED_TRACE (c.name);
        novu::test::ScopedDataRoot dataRoot;
        const auto settingsFile = SettingsStore::getSettingsFile();
        const auto setAside = settingsFile.getSiblingFile ("Novu.settings.damaged");
        const auto bytes = novu::test::bytesOf (juce::String (c.text));
        ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
        ASSERT_TRUE (settingsFile.replaceWithData (bytes.getData(), bytes.getSize()));

        {
            SettingsShare share;
            EXPECT_EQ (share->settingsTree[SettingsStore::checkForUpdatesId].toString(), c.checkForUpdates);
            share->settingsTree.setProperty (SettingsStore::lastVersionCheckId, "1234", nullptr);
        }

        // Only the cases marked setAside may leave a ".damaged" file.
        EXPECT_EQ (setAside.exists(), c.setAside);

        if (c.setAside)
        {
            EXPECT_EQ (novu::test::bytesOf (setAside), bytes);
        }

        SettingsShare share;
        EXPECT_EQ (share->settingsTree[SettingsStore::lastVersionCheckId].toString(), "1234");
        EXPECT_EQ (share->settingsTree[SettingsStore::checkForUpdatesId].toString(), c.checkForUpdates);
    }
}

// The folder is made read-only (0555) so that moving the damaged file aside fails. The store must
// then start empty, leave the damaged bytes in place even after a change, and write no other file.
TEST (SettingsStore, ADamagedFileInAFolderThatRefusesTheRenameIsLeftAsItIs)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto settingsFile = SettingsStore::getSettingsFile();
    const auto folder = settingsFile.getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (settingsFile.replaceWithText ("<PROPERTIES>cut short"));
    const auto before = novu::test::bytesOf (settingsFile);
    // chmod returns 0 on success.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);

    {
        // Root may rename in any folder: the store runs as an unprivileged user would.
        novu::test::UnprivilegedFileAccess access;

        // Before skipping, the folder is made writable again, so the test leaves no read-only
        // folder behind.
        if (! access.permissionsHold())
        {
            ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
            GTEST_SKIP() << "running as root without the right to act as another user: a read-only folder cannot be made to refuse a rename";
        }

        SettingsShare share;
        EXPECT_EQ (share->settingsTree.getNumProperties(), 0);
        share->settingsTree.setProperty (SettingsStore::checkForUpdatesId, "0", nullptr);
    }

    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    // The change made to the store must not have replaced the damaged file.
    EXPECT_EQ (novu::test::bytesOf (settingsFile), before);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "another file was written";
}

// For each limit, a file one past it is set aside on load, and a file exactly at it is read in
// full. After one setting is added, the next store reads the changed tree, or the tree as first
// read when saving would pass a limit and the file is left alone.
TEST (SettingsStore, AFileAtAnyLimitKeepsEveryValueThroughTheStoresSave)
{
    namespace limits = vl::pluginCore::storedXmlLimits;
    using novu::test::PropertiesCount;

    struct Case
    {
        const char* name;
        std::function<juce::MemoryBlock (int count)> fileHolding;
        int limit;
        bool changeSaved; ///< else the file stays as it was
    };

    // holding turns a PropertiesCount into a maker that takes the number to hold.
    const auto holding = [] (PropertiesCount count) {
        return [count] (int number) { return novu::test::propertiesFileHolding (count, number); };
    };

    const Case cases[] = {
        { "as many values as a file holds, none of them the settings", holding (PropertiesCount::values), 1024, true },
        { "as many elements as a document holds", holding (PropertiesCount::elements), limits::mostElements, true },
        { "as many attributes as a document holds", holding (PropertiesCount::attributes), limits::mostAttributes, true },
        { "as many names as a document holds", holding (PropertiesCount::distinctNames), limits::mostDistinctNames, true },
        // The settings carry the file past its size: nothing is written.
        { "as many bytes as the file may hold", holding (PropertiesCount::bytes), 1 << 20, false },
        // The setting added would pass what an element may hold, and the settings would be left out.
        { "settings with as many properties as an element may hold",
          [] (int numProperties) {
              // Builds a settings element with numProperties attributes: 3 gives <settings p0="0"
              // p1="1" p2="2"/>.
              juce::String settings ("<settings");

              for (int i = 0; i < numProperties; ++i)
                  settings << " p" << i << "=\"" << i << "\"";

              return novu::test::bytesOf (propertiesFileStoring (settings + "/>"));
          },
          limits::mostAttributesPerElement, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        novu::test::ScopedDataRoot dataRoot;
        const auto settingsFile = SettingsStore::getSettingsFile();
        const auto setAside = settingsFile.getSiblingFile ("Novu.settings.damaged");
        ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());

        // One more is set aside: the file holds as much as it may.
        const auto beyond = c.fileHolding (c.limit + 1);
        ASSERT_TRUE (settingsFile.replaceWithData (beyond.getData(), beyond.getSize()));
        // A store built on its own, outside any share, reads the over-limit file at once; it must
        // come up empty and have set the file aside.
        EXPECT_EQ (SettingsStore().getAllProperties().size(), 0);
        EXPECT_TRUE (setAside.existsAsFile());
        // Both files are removed so that the at-limit load starts with only its own file and no
        // ".damaged" sibling.
        ASSERT_TRUE (setAside.deleteFile());
        ASSERT_TRUE (settingsFile.deleteFile());

        const auto bytes = c.fileHolding (c.limit);
        ASSERT_TRUE (settingsFile.replaceWithData (bytes.getData(), bytes.getSize()));

        juce::StringPairArray others;
        juce::ValueTree read, changed;

        {
            SettingsShare share;
            // The other values and the settings as read are taken before the change, to compare
            // with what the next store loads.
            others = novu::test::StoredDataPaths::valuesBesideTheSettings (*share);
            read = share->settingsTree.createCopy();
            // A nonzero count shows that the at-limit file was read, not set aside.
            ASSERT_GT (share->getAllProperties().size(), 0);
            share->settingsTree.setProperty (SettingsStore::lastVersionCheckId, "1234567", nullptr);
            changed = share->settingsTree.createCopy();
        }

        if (! c.changeSaved)
        {
            // When the change cannot be saved, the file must keep its exact bytes.
            EXPECT_EQ (novu::test::bytesOf (settingsFile), bytes);
        }

        SettingsShare share;
        // The at-limit file must never have been set aside.
        EXPECT_FALSE (setAside.exists());
        EXPECT_TRUE (novu::test::StoredDataPaths::valuesBesideTheSettings (*share) == others) << novu::test::StoredDataPaths::valuesBesideTheSettings (*share).size() << " values besides the settings";
        EXPECT_TRUE (share->settingsTree.isEquivalentTo (c.changeSaved ? changed : read)) << share->settingsTree.toXmlString().substring (0, 200);
    }
}
