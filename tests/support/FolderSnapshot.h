#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace novu::test
{
/** Everything below a folder, hidden entries included, by path relative to it: a regular file's
    content, "folder", "link to <target>" (links are not followed), or "special" for a FIFO, socket
    or device, which is never opened. Two snapshots are equal when nothing was written, replaced,
    removed or left behind. */
std::map<juce::String, juce::String> snapshotOf (const juce::File& folder);
} // namespace novu::test
