#include "SpecialFiles.h"
#include "MessageLoop.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace novu::test
{
bool makeSymbolicLink (const juce::String& target, const juce::File& link)
{
    return ::symlink (target.toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
}

bool makeFifo (const juce::File& file)
{
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0644) == 0;
}

bool finishesWithoutAWriter (const juce::File& fifo, const std::function<void()>& action)
{
    juce::WaitableEvent finished;
    std::atomic<bool> unblocked { false };

    std::thread watchdog ([&] {
        if (finished.wait (messageWaitCeilingMs))
            return;

        // Opening the writing end succeeds at once while a reader waits, and closing it gives
        // that reader the end of the file.
        const auto fd = ::open (fifo.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

        if (fd >= 0)
            ::close (fd);

        unblocked = true;
    });

    action();
    finished.signal();
    watchdog.join();
    return ! unblocked;
}
} // namespace novu::test
