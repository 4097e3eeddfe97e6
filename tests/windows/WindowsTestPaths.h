#pragma once

#include <juce_core/juce_core.h>

namespace novu::test
{
/** A path of the build machine as the Windows program sees it: Wine maps the root to drive Z:. */
inline juce::File fromBuildMachinePath (const juce::String& path)
{
    return juce::File (path.startsWithChar ('/') ? "Z:" + path : path);
}
} // namespace novu::test
