// The bounded reader of stored files: never more than its limit, and never a file cut to it.

#include "support/PropertiesFiles.h"
#include "support/ScopedDataRoot.h"

#include <gtest/gtest.h>

using novu::test::bytesOf;
using vl::pluginCore::platform::readRegularFile;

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
