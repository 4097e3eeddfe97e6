#include "FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

namespace novu::test
{
FolderWatch::FolderWatch (const juce::File& folder)
    : descriptor (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
{
    if (descriptor >= 0
        && ::inotify_add_watch (descriptor, folder.getFullPathName().toRawUTF8(), IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_CLOSE_WRITE) < 0)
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

void FolderWatch::drain() const
{
    char events[4096];

    while (::read (descriptor, events, sizeof (events)) > 0)
    {
    }
}
} // namespace novu::test
