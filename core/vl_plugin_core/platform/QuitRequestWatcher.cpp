#if JUCE_LINUX || JUCE_BSD
 #include <csignal>
 #include <fcntl.h>
 #include <unistd.h>
#elif JUCE_WINDOWS
 #include "WindowsHeaders.h"
#endif

namespace vl::pluginCore::platform
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
constexpr int quitSignals[] = { SIGINT, SIGTERM, SIGHUP };

// The pipe's writing end for the handlers, set once the pipe exists.
std::atomic<int> wakeUpDescriptor { -1 };

/** The pipe through which the signal handlers wake the message thread. Made once and kept for the
    life of the process: a handler running on another thread as a watcher goes could otherwise
    write into a descriptor that has been closed and handed out again. */
struct WakeUpPipe
{
    WakeUpPipe()
    {
        if (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK) != 0)
            ends[0] = ends[1] = -1;
        else
            wakeUpDescriptor = ends[1];
    }

    int ends[2];
};

int getWakeUpReadEnd()
{
    static WakeUpPipe pipe;
    return pipe.ends[0];
}

void wakeUpTheMessageThread (int)
{
    const auto savedErrno = errno;

    if (const auto descriptor = wakeUpDescriptor.load(); descriptor >= 0)
    {
        const char request = 1;
        [[maybe_unused]] const auto written = ::write (descriptor, &request, 1);
    }

    errno = savedErrno;
}
} // namespace

struct QuitRequestWatcher::Native
{
    int readEnd = -1;
    struct sigaction previousActions[std::size (quitSignals)] {};
};

QuitRequestWatcher::QuitRequestWatcher (std::function<void()> onQuitRequested)
    : native (std::make_unique<Native>())
{
    JUCE_ASSERT_MESSAGE_THREAD

    native->readEnd = getWakeUpReadEnd();

    if (native->readEnd < 0)
        return;

    juce::LinuxEventLoop::registerFdCallback (native->readEnd, [readEnd = native->readEnd, onQuitRequested = std::move (onQuitRequested)] (int) {
        char requests[64];
        auto requested = false;

        while (::read (readEnd, requests, sizeof (requests)) > 0)
            requested = true;

        if (requested)
            onQuitRequested();
    });

    struct sigaction action
    {
    };
    action.sa_handler = wakeUpTheMessageThread;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;

    for (size_t i = 0; i < std::size (quitSignals); ++i)
        ::sigaction (quitSignals[i], &action, &native->previousActions[i]);
}

QuitRequestWatcher::~QuitRequestWatcher()
{
    if (native->readEnd < 0)
        return;

    for (size_t i = 0; i < std::size (quitSignals); ++i)
        ::sigaction (quitSignals[i], &native->previousActions[i], nullptr);

    juce::LinuxEventLoop::unregisterFdCallback (native->readEnd);
}

#elif JUCE_WINDOWS
namespace
{
// The watcher in force, looked at on the message thread only.
std::function<void()>* currentCallback = nullptr;

BOOL WINAPI handleConsoleControl (DWORD event)
{
    // A console's close, logoff and shutdown events end the process as soon as this returns, before
    // the message thread could save anything: those are left to the system.
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;

    juce::MessageManager::callAsync ([] {
        if (currentCallback != nullptr)
            (*currentCallback)();
    });

    return TRUE;
}
} // namespace

struct QuitRequestWatcher::Native
{
    std::function<void()> onQuitRequested;
};

QuitRequestWatcher::QuitRequestWatcher (std::function<void()> onQuitRequested)
    : native (std::make_unique<Native>())
{
    JUCE_ASSERT_MESSAGE_THREAD
    native->onQuitRequested = std::move (onQuitRequested);
    currentCallback = &native->onQuitRequested;
    SetConsoleCtrlHandler (handleConsoleControl, TRUE);
}

QuitRequestWatcher::~QuitRequestWatcher()
{
    SetConsoleCtrlHandler (handleConsoleControl, FALSE);
    currentCallback = nullptr;
}

#else
struct QuitRequestWatcher::Native
{
};

QuitRequestWatcher::QuitRequestWatcher (std::function<void()>) : native (std::make_unique<Native>()) {}
QuitRequestWatcher::~QuitRequestWatcher() = default;
#endif
} // namespace vl::pluginCore::platform
