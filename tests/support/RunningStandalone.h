#pragma once

#include "FolderWatch.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <sys/types.h>

namespace novu::test
{
/** A built Standalone application, started as a user starts it, with HOME at a folder of the
    test's own (so that its settings, ~/.config/Novu.settings, and ALSA's ~/.asoundrc are the
    test's) and, when one is named, on an X display of the test's own; killed should it still run
    when this goes. */
class RunningStandalone
{
public:
    /** The environment is the test's, with HOME and DISPLAY set and any further variables given
        ("NAME=value") in place of the test's. The application writes what it prints into the
        test's output, or into the output file when one is given. */
    RunningStandalone (const juce::File& binary, const juce::File& home, const juce::String& display = {},
                       const juce::StringArray& environmentVariables = {}, const juce::File& outputFile = {});
    ~RunningStandalone();

    bool started() const noexcept { return process > 0 && processDescriptor >= 0; }
    pid_t getProcessId() const noexcept { return process; }

    /** A descriptor that poll() finds readable once the process has ended. */
    int getEndDescriptor() const noexcept { return processDescriptor; }

    /** Waits until `condition` holds, waking on the watched folder's changes and on the process's
        end; false when the process ended or the ceiling passed first. */
    bool waitUntil (const FolderWatch&, const std::function<bool()>& condition);

    void sendSignal (int signal) const;

    /** Waits for the process to end: its exit status, or -1 when a signal killed it or it outlived
        the ceiling. */
    int waitForExit();

    /** Asks the application to quit, as Ctrl+C in its terminal does, and waits for its end. */
    int quit();

    bool hasEnded();

    /** Safety net only: every wait ends on the event it waits for. */
    static constexpr int waitCeilingMs = 120000;

private:
    pid_t process = -1;
    int processDescriptor = -1;
    bool exited = false;
    int status = 0;

    JUCE_DECLARE_NON_COPYABLE (RunningStandalone)
};
} // namespace novu::test
