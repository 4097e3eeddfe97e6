#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace novu::test
{
/** An X display of the test's own (Xvfb), with what a desktop brings that the framework looks for:
    an XSETTINGS daemon, so that it never forks to ask for the desktop theme, and the atoms of a
    window manager's protocols, without which its windows never hear a request to close. No other
    test's window can lie over the windows on it, take their keyboard focus or move their pointer,
    and the test may end it as a logout or a dropped connection ends a display. */
class PrivateDisplay
{
public:
    /** Starts the display; isRunning() tells whether it came up. */
    PrivateDisplay();
    ~PrivateDisplay();

    bool isRunning() const noexcept { return server > 0 && name.isNotEmpty(); }

    /** What DISPLAY names it by, ":<number>". */
    const juce::String& getName() const noexcept { return name; }

    /** Ends the X server at once, as a display that goes away does, and waits until it has gone. */
    void end();

    /** Safety net only: each wait ends on the event it waits for. */
    static constexpr int waitCeilingMs = 60000;

private:
    void startSettingsDaemon();

    pid_t server = -1;
    pid_t settingsDaemon = -1;
    juce::String name;
    juce::TemporaryFile settingsFile;

    JUCE_DECLARE_NON_COPYABLE (PrivateDisplay)
};
} // namespace novu::test
