#pragma once

#include <juce_core/juce_core.h>

namespace novu::test
{
/** Wakes whoever polls its descriptor when files appear in, move into or out of, or are written
    in a folder (inotify). */
class FolderWatch
{
public:
    explicit FolderWatch (const juce::File& folder);
    ~FolderWatch();

    /** For poll(); negative when the folder could not be watched. */
    int getDescriptor() const noexcept { return descriptor; }

    /** Reads the events that woke the poller, so that the next poll waits for new ones. */
    void drain() const;

private:
    int descriptor;

    JUCE_DECLARE_NON_COPYABLE (FolderWatch)
};
} // namespace novu::test
