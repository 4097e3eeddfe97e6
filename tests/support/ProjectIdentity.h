#pragma once

#include <juce_core/juce_core.h>

namespace novu::test
{
/** The product's name and version as the project line of the root CMakeLists.txt writes them:
    the one place they are written. Empty texts when the file or the line cannot be read. */
struct ProjectIdentity
{
    juce::String name;
    juce::String version;
};

ProjectIdentity readProjectIdentity();
} // namespace novu::test
