#pragma once

#include "RunningStandalone.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <vector>

namespace novu::test
{
/** The main window of a running Standalone application on the test's X display, driven through the
    X server as a desktop drives it: moved, the mouse wheel turned over it, asked to close; and
    looked at: where it is, what it shows.

    Other tests share the display, their windows may lie over this one and the pointer is theirs
    too: the wheel's events go to this window itself rather than through the pointer, and the
    window is drawn off the screen as well (Composite), so that its own pixels can be read whatever
    lies over it.

    The framework reads X events only when its connection has news: one that Xlib took in while
    the application was busy drawing waits for the next. A desktop sends events all the time; here,
    while a wait for the application lasts, an event the framework ignores follows every tenth of
    a second.

    Positions inside the window are in its own coordinates, from its top-left corner. */
class StandaloneWindow
{
public:
    /** Waits until the application shows a window of this title; isShown() tells whether it did
        before the application ended or the ceiling passed. */
    StandaloneWindow (RunningStandalone&, const juce::String& title);
    ~StandaloneWindow();

    bool isShown() const noexcept { return window != 0; }

    /** The window's place and size on the screen. */
    juce::Rectangle<int> getBounds() const;

    /** The size of the screen it is on. */
    juce::Rectangle<int> getScreenBounds() const;

    void moveTo (juce::Point<int> topLeftOnScreen);

    /** Turns the wheel of the mouse over a point of the window: up for positive notches. */
    void turnMouseWheel (juce::Point<int> inWindow, int notches);

    /** Sends the request a desktop sends when the user closes the window (WM_DELETE_WINDOW), and
        returns once the application has ended or the ceiling passed. */
    void askToClose();

    /** The window's own pixels in an area, row by row. */
    std::vector<juce::uint32> grab (juce::Rectangle<int> inWindow) const;

    /** Waits until the area shows other pixels than these, which tells that the application has
        handled the events sent before; false when it ended or the ceiling passed first. */
    bool waitUntilAreaChangesFrom (juce::Rectangle<int> inWindow, const std::vector<juce::uint32>& pixels);

private:
    /** Sends the window a client message of this type, its first value the named atom if any. */
    void sendClientMessage (const char* type, const char* firstAtom);

    /** Returns once the server has written the events of the requests sent so far to the
        application's connection. */
    void deliver();

    /** Waits until the condition holds, sending the application an event it ignores every tenth
        of a second; false when the application ended or the ceiling passed first. */
    bool waitWhileNudging (const std::function<bool()>& condition);

    struct Display;
    std::unique_ptr<Display> display;
    RunningStandalone& application;
    unsigned long window = 0;
    unsigned long eventTime = 0;

    JUCE_DECLARE_NON_COPYABLE (StandaloneWindow)
};
} // namespace novu::test
