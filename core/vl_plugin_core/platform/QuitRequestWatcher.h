#pragma once

namespace vl::pluginCore::platform
{
/** Hands an application the requests to quit that reach it from outside its windows, on the
    message thread, so that it can quit as it does when its window is closed.

    On Linux these are the signals an application that saves nothing would die of: SIGINT (Ctrl+C
    in the terminal that started it), SIGTERM (a desktop's logout, kill, a service manager) and
    SIGHUP (its terminal closed). The framework only stops its message loop on SIGINT and ignores
    the others. The handlers just wake the message thread through a pipe, so nothing unsafe runs
    inside a signal handler; a second signal while the first is being handled is one more call.
    On Windows they are a console's Ctrl+C and Ctrl+Break; its close, logoff and shutdown events
    end the process before the message thread could save anything, so they are left to the system.

    One at a time per process; the handlers that were there before come back when it goes. Make
    and destroy it on the message thread. */
class QuitRequestWatcher
{
public:
    explicit QuitRequestWatcher (std::function<void()> onQuitRequested);
    ~QuitRequestWatcher();

private:
    struct Native;
    std::unique_ptr<Native> native;

    JUCE_DECLARE_NON_COPYABLE (QuitRequestWatcher)
};
} // namespace vl::pluginCore::platform
