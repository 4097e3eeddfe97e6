// The expansion through which the fuzz targets and the replay of their corpora take every input:
// a short input may stand for a large one, and any other stands for itself.

#include "support/StoredDataPaths.h"

#include <gtest/gtest.h>

namespace storedDataPathsTest
{
namespace
{
juce::String expanded (const juce::String& input)
{
    const auto bytes = novu::test::StoredDataPaths::expand (input.toRawUTF8(), input.getNumBytesAsUTF8());
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
}
} // namespace

TEST (StoredDataPaths, AnInputStandsForItselfUnlessItAsksForCopiesOfAPart)
{
    struct Case
    {
        const char* input;
        juce::String expected;
    };

    const Case cases[] = {
        { "#repeat 3\n<a>#{<b n=\"#i\"/>#}</a>", "<a><b n=\"0\"/><b n=\"1\"/><b n=\"2\"/></a>" },
        { "#repeat 2\n#{x#}#{y#}", "xx#{y#}" }, // one part only
        { "#repeat 1\n#{#i#i#}", "00" },
        { "#repeat 4\n#{#}end", "end" },
        // Anything else stands for itself.
        { "<PROPERTIES/>", "<PROPERTIES/>" },
        { "", "" },
        { "#repeat 0\n#{x#}", "#repeat 0\n#{x#}" },
        { "#repeat -1\n#{x#}", "#repeat -1\n#{x#}" },
        { "#repeat 2 \n#{x#}", "#repeat 2 \n#{x#}" },
        { "#repeat 2\n#{x", "#repeat 2\n#{x" },
        { "#repeat 2\nx#}", "#repeat 2\nx#}" },
        { "#repeat 2#{x#}", "#repeat 2#{x#}" },
        { " #repeat 2\n#{x#}", " #repeat 2\n#{x#}" },
        { "#repeat 99999999\n#{x#}", "#repeat 99999999\n#{x#}" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (expanded (c.input), c.expected) << c.input;

    // As large as the largest file any reader takes and a little more, and no larger.
    EXPECT_EQ (expanded ("#repeat 9216\n#{" + juce::String::repeatedString ("x", 1024) + "#}").length(), 9 << 20);
    EXPECT_TRUE (expanded ("#repeat 9217\n#{" + juce::String::repeatedString ("x", 1024) + "#}").startsWith ("#repeat"));
}
} // namespace storedDataPathsTest
