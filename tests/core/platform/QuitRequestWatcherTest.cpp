// The watcher of requests to quit from outside the application's windows: the signals of a
// terminal, a logout or a kill reach the application on its message thread instead of ending it,
// and whatever handled them before is back once the watcher goes.

#include "support/MessageLoop.h"

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

#include <csignal>

namespace quitRequestWatcherTest
{
namespace
{
std::atomic<int> signalsCaughtBefore { 0 };

void handlerInForceBefore (int)
{
    ++signalsCaughtBefore;
}

bool isHandledBy (int signal, void (*handler) (int))
{
    struct sigaction action
    {
    };
    ::sigaction (signal, nullptr, &action);
    return action.sa_handler == handler;
}

/** Puts a handler of the test's own in force for a signal, and what was there before back. */
struct ScopedHandler
{
    explicit ScopedHandler (int s) : signal (s)
    {
        struct sigaction action
        {
        };
        action.sa_handler = handlerInForceBefore;
        sigemptyset (&action.sa_mask);
        ::sigaction (signal, &action, &previous);
    }

    ~ScopedHandler() { ::sigaction (signal, &previous, nullptr); }

    int signal;
    struct sigaction previous
    {
    };
};
} // namespace

TEST (QuitRequestWatcher, ASignalBecomesARequestOnTheMessageThreadAndTheHandlerBeforeComesBack)
{
    for (const auto signal : { SIGINT, SIGTERM, SIGHUP })
    {
        SCOPED_TRACE (::strsignal (signal));
        ScopedHandler before (signal);
        signalsCaughtBefore = 0;

        {
            std::atomic<int> requests { 0 };
            std::atomic<bool> onMessageThread { true };
            vl::pluginCore::platform::QuitRequestWatcher watcher ([&] {
                onMessageThread = onMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();
                ++requests;
            });

            EXPECT_FALSE (isHandledBy (signal, handlerInForceBefore));

            // Twice in a row, as a closing terminal or a logout may send it: each is a request,
            // and neither ends the process.
            ::raise (signal);
            ::raise (signal);
            EXPECT_TRUE (novu::test::runMessageLoopUntil ([&] { return requests > 0; }));
            EXPECT_TRUE (onMessageThread);
            EXPECT_EQ (signalsCaughtBefore, 0);
        }

        EXPECT_TRUE (isHandledBy (signal, handlerInForceBefore)) << "the handler in force before did not come back";
        ::raise (signal);
        EXPECT_EQ (signalsCaughtBefore, 1);
    }
}
} // namespace quitRequestWatcherTest
