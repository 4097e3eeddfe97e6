/*
 * Reads the product's name and version from the root CMakeLists.txt, found two folders above the
 * fixtures folder. The first line that begins with "project" and carries a VERSION token gives
 * both; empty texts come back when no line qualifies.
 */
#include "ProjectIdentity.h"

namespace novu::test
{
ProjectIdentity readProjectIdentity()
{
    // The fixtures folder is tests/fixtures below the source tree's root.
    const auto rootList = juce::File (NOVU_TEST_FIXTURES_DIR).getParentDirectory().getParentDirectory().getChildFile ("CMakeLists.txt");
    juce::StringArray lines;
    rootList.readLines (lines);

    for (const auto& line : lines)
    {
        const auto trimmed = line.trim();

        if (! trimmed.startsWithIgnoreCase ("project"))
            continue;

        // Only what lies between the first "(" and the last ")" of this one line is split on
        // whitespace, so "project(Name VERSION v)" gives "Name" and "v", while a call spread over
        // several lines has no VERSION here and is skipped.
        const auto arguments = juce::StringArray::fromTokens (trimmed.fromFirstOccurrenceOf ("(", false, false)
                                                                  .upToLastOccurrenceOf (")", false, false),
                                                              false);
        const auto versionKeyword = arguments.indexOf ("VERSION");

        if (arguments.isEmpty() || versionKeyword < 0)
            continue;

        // If VERSION is the last token, the index past it is out of range and the StringArray
        // yields an empty version.
        return { arguments[0], arguments[versionKeyword + 1] };
    }

    return {};
}
} // namespace novu::test
