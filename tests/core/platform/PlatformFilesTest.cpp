// The bounded reader of stored files: never more than its limit, and never a file cut to it. The
// replacing rename of the preset save: the source's own file takes the target's name in one step,
// and nothing else is removed or written, whatever fails.

#include "support/FolderSnapshot.h"
#include "support/PropertiesFiles.h"
#include "support/ScopedDataRoot.h"
#include "support/UnprivilegedFileAccess.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using novu::test::bytesOf;
using novu::test::snapshotOf;
using vl::pluginCore::platform::readRegularFile;
using vl::pluginCore::platform::replaceByRenaming;

namespace platformFilesTest
{
namespace
{
/** The file a path names itself (a link is not followed); 0 when there is none. */
ino_t inodeAt (const juce::File& file)
{
    struct stat info
    {
    };

    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : 0;
}
} // namespace
} // namespace platformFilesTest

using platformFilesTest::inodeAt;

TEST (PlatformFiles, ReadsAFileOfExactlyTheLimitAndRefusesOneByteMoreWhole)
{
    const novu::test::ScopedDataRoot dataRoot;
    const auto file = dataRoot.getRoot().getChildFile ("stored.bin");
    constexpr size_t limit = 200 * 1024; // several of the reader's chunks

    struct Case
    {
        size_t size;
        bool read;
    } cases[] = { { 0, true }, { 1, true }, { limit - 1, true }, { limit, true }, { limit + 1, false }, { 3 * limit, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ((juce::int64) c.size);
        juce::MemoryBlock content (c.size);

        for (size_t i = 0; i < c.size; ++i)
            content[i] = (char) ('a' + i % 26);

        // replaceWithData deletes the file when given nothing.
        ASSERT_TRUE (c.size == 0 ? file.deleteFile() && file.create().wasOk()
                                 : file.replaceWithData (content.getData(), content.getSize()));

        // What the destination held before never survives, whatever the outcome.
        juce::MemoryBlock destination (bytesOf ("left over"));
        const auto result = readRegularFile (file, limit, destination);

        EXPECT_EQ (result.wasOk(), c.read) << result.getErrorMessage();

        // The framework's comparison hands memcmp the null data of an empty block.
        if (c.read)
            EXPECT_TRUE (destination.getSize() == content.getSize() && (c.size == 0 || destination == content));
        else
            EXPECT_EQ (destination.getSize(), 0u) << "a file over the limit must not be cut to it and read";
    }
}

TEST (PlatformFiles, ReplacingByRenamingGivesTheTargetsNameToTheSourcesOwnFileAndChangesNothingElse)
{
    const novu::test::ScopedDataRoot dataRoot;

    enum class Target
    {
        nothing,
        file,
        link
    };

    const std::pair<const char*, Target> cases[] = { { "nothing there", Target::nothing }, { "a file", Target::file }, { "a link to a file", Target::link } };

    for (const auto& [what, kind] : cases)
    {
        SCOPED_TRACE (what);
        const auto folder = dataRoot.getRoot().getChildFile (what);
        ASSERT_TRUE (folder.createDirectory());
        const auto source = folder.getChildFile (".Warm.vlpreset.tmp");
        const auto target = folder.getChildFile ("Warm.vlpreset");
        ASSERT_TRUE (source.replaceWithText ("new preset"));
        ASSERT_TRUE (folder.getChildFile ("Other.vlpreset").replaceWithText ("other preset"));

        std::map<juce::String, juce::String> expected { { "Other.vlpreset", "other preset" }, { "Warm.vlpreset", "new preset" } };

        if (kind == Target::file)
        {
            ASSERT_TRUE (target.replaceWithText ("old preset"));
        }

        if (kind == Target::link)
        {
            ASSERT_TRUE (folder.getChildFile ("Linked.vlpreset").replaceWithText ("old preset"));
            ASSERT_EQ (::symlink ("Linked.vlpreset", target.getFullPathName().toRawUTF8()), 0);
            expected["Linked.vlpreset"] = "old preset";
        }

        // A program that has the old preset open (through the link, for a link) reads it to its end.
        std::unique_ptr<juce::FileInputStream> reader;

        if (kind != Target::nothing)
        {
            reader = std::make_unique<juce::FileInputStream> (target);
            ASSERT_TRUE (reader->openedOk());
        }

        const auto sourceFile = inodeAt (source);
        ASSERT_NE (sourceFile, 0u);

        const auto result = replaceByRenaming (source, target);

        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (inodeAt (target), sourceFile) << "the target is not the source's own file";
        EXPECT_EQ (snapshotOf (folder), expected);

        if (reader != nullptr)
        {
            EXPECT_EQ (reader->readEntireStreamAsString(), "old preset");
        }
    }
}

TEST (PlatformFiles, ReplacingByRenamingNeverTakesAFolder)
{
    const novu::test::ScopedDataRoot dataRoot;
    const auto folder = dataRoot.getRoot().getChildFile ("presets");
    const auto source = folder.getChildFile (".Warm.vlpreset.tmp");
    const auto empty = folder.getChildFile ("Empty.vlpreset");
    const auto full = folder.getChildFile ("Full.vlpreset");
    ASSERT_TRUE (empty.createDirectory());
    ASSERT_TRUE (full.createDirectory());
    ASSERT_TRUE (full.getChildFile ("notes.txt").replaceWithText ("kept"));
    ASSERT_TRUE (source.replaceWithText ("new preset"));
    const auto before = snapshotOf (folder);

    for (const auto& target : { empty, full })
    {
        SCOPED_TRACE (target.getFileName());
        const auto result = replaceByRenaming (source, target);

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
        EXPECT_EQ (snapshotOf (folder), before);
    }
}

TEST (PlatformFiles, ReplacingByRenamingFromASourceThatCannotBeReachedLeavesTheTargetAsItWas)
{
    const novu::test::ScopedDataRoot dataRoot;
    const auto folder = dataRoot.getRoot().getChildFile ("presets");
    const auto target = folder.getChildFile ("Warm.vlpreset");
    const auto sealed = folder.getChildFile ("Sealed");
    const auto sealedSource = sealed.getChildFile (".Warm.vlpreset.tmp");
    ASSERT_TRUE (sealed.createDirectory());
    ASSERT_TRUE (target.replaceWithText ("old preset"));
    ASSERT_TRUE (sealedSource.replaceWithText ("new preset"));

    // Anyone may write into the target's folder, while nobody but its owner may enter the sealed one.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_EQ (::chmod (sealed.getFullPathName().toRawUTF8(), 0700), 0);
    const auto before = snapshotOf (folder);

    {
        SCOPED_TRACE ("a missing source");
        const auto result = replaceByRenaming (folder.getChildFile (".Gone.vlpreset.tmp"), target);
        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
        EXPECT_EQ (snapshotOf (folder), before);
    }

    SCOPED_TRACE ("a source in a folder its user may not enter");
    auto result = juce::Result::ok();

    {
        // Root enters any folder: the rename runs as an unprivileged user would.
        const novu::test::UnprivilegedFileAccess access;

        if (! access.permissionsHold())
            GTEST_SKIP() << "running as root without the right to act as another user: no folder is out of reach";

        // That user may replace the target: only the source is out of reach.
        const auto probe = folder.getChildFile ("probe");
        ASSERT_TRUE (probe.create().wasOk());
        ASSERT_TRUE (probe.deleteFile());

        result = replaceByRenaming (sealedSource, target);
    }

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().isNotEmpty());
    EXPECT_EQ (snapshotOf (folder), before);
}
