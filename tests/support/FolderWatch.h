#pragma once

#include <juce_core/juce_core.h>

namespace novu::test
{
/** Wakes whoever polls its descriptor when something happens in a folder (inotify). */
class FolderWatch
{
public:
    /** What wakes the poller. */
    enum class Events
    {
        filesChanging, ///< files appear in, move into or out of, or are written in the folder
        creations      ///< files or folders are created in it
    };

    explicit FolderWatch (const juce::File& folder, Events = Events::filesChanging);
    ~FolderWatch();

    /** For poll(); negative when the folder could not be watched. */
    int getDescriptor() const noexcept { return descriptor; }

    /** Reads the events that woke the poller, so that the next poll waits for new ones; how many
        there were. */
    int drain() const;

private:
    int descriptor;

    JUCE_DECLARE_NON_COPYABLE (FolderWatch)
};
} // namespace novu::test
