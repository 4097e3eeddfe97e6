/*
 * Opens a non-blocking inotify descriptor that watches one folder, for a caller to poll and then
 * drain. Construction picks the event mask, drain empties the queue and counts events, and the
 * destructor closes the descriptor.
 */
#include "FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace novu::test
{
FolderWatch::FolderWatch (const juce::File& folder, Events events)
    : descriptor (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
{
    // creations watches only IN_CREATE; every other choice also covers moves in and out and files
    // closed after writing.
    const auto mask = events == Events::creations ? (uint32_t) IN_CREATE : (uint32_t) (IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE);

    // If the watch cannot be added, the descriptor is closed and set to -1, so getDescriptor
    // reports failure and the destructor skips it.
    if (descriptor >= 0 && ::inotify_add_watch (descriptor, folder.getFullPathName().toRawUTF8(), mask) < 0)
    {
        ::close (descriptor);
        descriptor = -1;
    }
}

FolderWatch::~FolderWatch()
{
    if (descriptor >= 0)
        ::close (descriptor);
}

int FolderWatch::drain() const
{
    int count = 0;
    alignas (inotify_event) char events[4096];

    // Being non-blocking, read returns -1 once the queue is empty, which ends the loop.
    for (ssize_t size; (size = ::read (descriptor, events, sizeof (events))) > 0;)
    {
        // Each event occupies its header plus len bytes of name, so offset steps from one event to
        // the next and count rises once per event.
        for (ssize_t offset = 0; offset < size; ++count)
            offset += (ssize_t) sizeof (inotify_event) + (ssize_t) reinterpret_cast<const inotify_event*> (events + offset)->len;
    }

    return count;
}
} // namespace novu::test
