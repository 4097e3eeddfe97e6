// Application-data folders, the recursive preset search and the small input/display helpers.

#include "support/ScopedDataRoot.h"
#include "support/SpecialFiles.h"

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

namespace core = vl::pluginCore;

// Both the user and the common application-data folders are expected to resolve inside the folders
// ScopedDataRoot prepares, which is what lets the other tests here write only below their own
// temporary root.
TEST (AppDataFolders, BothRootsFollowTheDataRootVariable)
{
    novu::test::ScopedDataRoot dataRoot;
    EXPECT_EQ (core::getUserAppDataFolder(), dataRoot.getUserFolder());
    EXPECT_EQ (core::getCommonAppDataFolder(), dataRoot.getCommonFolder());
}

TEST (AppDataFolders, WithoutTheVariableTheSystemFoldersAreUsed)
{
    // The ScopedDataRoot is still needed so that its destructor restores the variable after the
    // unset and the setenv below; without it the changed variable would carry over into the tests
    // that follow.
    novu::test::ScopedDataRoot dataRoot; // restores the variable afterwards
    ::unsetenv (core::platform::dataRootVariable);

    EXPECT_EQ (core::getUserAppDataFolder(), juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory));
    EXPECT_EQ (core::getCommonAppDataFolder(), juce::File ("/usr/share"));

    ::setenv (core::platform::dataRootVariable, "relative/path", 1); // not a usable root
    // A relative path is not accepted as a root, so the common folder falls back to the system
    // folder rather than to a location that would depend on the working directory.
    EXPECT_EQ (core::getCommonAppDataFolder(), juce::File ("/usr/share"));
}

TEST (AppDataFolders, SubfoldersAreCreatedWhenMissing)
{
    novu::test::ScopedDataRoot dataRoot;

    // Asking for a subfolder creates it when absent, as the isDirectory checks below show, and the
    // result is the named child of the matching root.
    const auto user = core::getUserAppDataSubfolder ("Velmor");
    const auto common = core::getCommonAppDataSubfolder ("Velmor");

    EXPECT_EQ (user, dataRoot.getUserFolder().getChildFile ("Velmor"));
    EXPECT_EQ (common, dataRoot.getCommonFolder().getChildFile ("Velmor"));
    EXPECT_TRUE (user.isDirectory());
    EXPECT_TRUE (common.isDirectory());

    // An existing file of that name is left alone.
    const auto file = dataRoot.getUserFolder().getChildFile ("AFile");
    ASSERT_TRUE (file.replaceWithText ("keep"));
    // When a plain file already holds the subfolder's name, the call returns that file as it is
    // and neither replaces nor removes it, which the unchanged "keep" content confirms.
    EXPECT_EQ (core::getUserAppDataSubfolder ("AFile"), file);
    EXPECT_EQ (file.loadFileAsString(), "keep");
}

TEST (AppDataFolders, ContainsFilesMatchingSearchesBelowAndSkipsHiddenFiles)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto folder = dataRoot.getRoot().getChildFile ("search");

    // A folder that does not exist yet gives false rather than an error.
    EXPECT_FALSE (core::containsFilesMatching (folder, "*.vlpreset")) << "missing folder";

    folder.createDirectory();
    EXPECT_FALSE (core::containsFilesMatching (folder, "*.vlpreset")) << "empty folder";

    folder.getChildFile (".Hidden.vlpreset").replaceWithText ("<Novu/>");
    folder.getChildFile ("Other.txt").replaceWithText ("x");
    folder.getChildFile ("Folder.vlpreset").createDirectory();
    // None of the three counts: the dot-prefixed file is hidden, the text file misses the pattern,
    // and the directory named like a preset is not a file.
    EXPECT_FALSE (core::containsFilesMatching (folder, "*.vlpreset")) << "hidden file, other extension, folder";

    folder.getChildFile ("Deep").getChildFile ("Deeper").createDirectory();
    folder.getChildFile ("Deep").getChildFile ("Deeper").getChildFile ("Warm.vlpreset").replaceWithText ("<Novu/>");
    // A match two levels down makes the answer true, so the search descends through nested
    // folders.
    EXPECT_TRUE (core::containsFilesMatching (folder, "*.vlpreset"));

    // A regular file passed in place of a folder gives false even with the catch-all pattern.
    EXPECT_FALSE (core::containsFilesMatching (folder.getChildFile ("Other.txt"), "*")) << "a file is not a folder";
}

TEST (AppDataFolders, ContainsFilesMatchingEndsOverLinkLoopsAndCountsRegularFilesOnly)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto folder = dataRoot.getRoot().getChildFile ("search");
    folder.getChildFile ("A").getChildFile ("B").createDirectory();

    // Loops at two levels, a FIFO and a link to a device named like presets: nothing to find.
    ASSERT_TRUE (novu::test::makeSymbolicLink ("..", folder.getChildFile ("A").getChildFile ("up")));
    ASSERT_TRUE (novu::test::makeSymbolicLink ("../..", folder.getChildFile ("A").getChildFile ("B").getChildFile ("top")));
    ASSERT_TRUE (novu::test::makeSymbolicLink (folder.getFullPathName(), folder.getChildFile ("A").getChildFile ("B").getChildFile ("again")));
    ASSERT_TRUE (novu::test::makeFifo (folder.getChildFile ("A").getChildFile ("Pipe.vlpreset")));
    ASSERT_TRUE (novu::test::makeSymbolicLink ("/dev/zero", folder.getChildFile ("Zero.vlpreset")));
    // Every link loop must end the search instead of recursing without end, and the FIFO and the
    // link to a device are not regular files, so nothing is found; opening the FIFO for reading
    // would wait for a writer.
    EXPECT_FALSE (core::containsFilesMatching (folder, "*.vlpreset"));

    // A preset behind a link that leads somewhere new is found.
    const auto pack = dataRoot.getRoot().getChildFile ("pack");
    ASSERT_TRUE (pack.getChildFile ("Warm.vlpreset").create());
    ASSERT_TRUE (novu::test::makeSymbolicLink (pack.getFullPathName(), folder.getChildFile ("A").getChildFile ("B").getChildFile ("Pack")));
    // The link named Pack leads to a folder not reached before, so it is followed and its preset
    // found: links are followed, not skipped as a whole.
    EXPECT_TRUE (core::containsFilesMatching (folder, "*.vlpreset"));
}

TEST (InputAndDisplayHelpers, EvenIntegerScales)
{
    // Only positive even whole numbers count: 2 and 4 pass, while 0, the odd 1 and 3, the
    // fractions and -2 all fail.
    const std::pair<double, bool> cases[] = { { 2.0, true }, { 4.0, true }, { 1.0, false }, { 1.5, false }, { 3.0, false }, { 0.0, false }, { 2.5, false }, { -2.0, false } };

    for (const auto& [scale, expected] : cases)
        EXPECT_EQ (core::isEvenIntegerScale (scale), expected) << scale;
}

TEST (InputAndDisplayHelpers, CtrlAltNeedsBothFlags)
{
    using Keys = juce::ModifierKeys;
    // Ctrl and Alt must both be down; extra Shift or mouse-button flags do not matter, and Shift
    // with Alt alone is not enough.
    const std::pair<int, bool> cases[] = {
        { 0, false },
        { Keys::ctrlModifier, false },
        { Keys::altModifier, false },
        { Keys::ctrlModifier | Keys::altModifier, true },
        { Keys::ctrlModifier | Keys::altModifier | Keys::shiftModifier | Keys::leftButtonModifier, true },
        { Keys::shiftModifier | Keys::altModifier, false },
    };

    for (const auto& [flags, expected] : cases)
        EXPECT_EQ (core::isCtrlAltDown (Keys (flags)), expected) << flags;
}
