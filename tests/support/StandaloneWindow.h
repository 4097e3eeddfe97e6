#pragma once

#include "RunningStandalone.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace novu::test
{
/** The main window of a running Standalone application on the test's X display, driven through the
    X server as a desktop drives it: moved, the mouse wheel turned over it, asked to close; and
    looked at: where it is.

    Other tests share the display, their windows may lie over this one and the pointer is theirs
    too, so the wheel's events go to this window itself rather than through the pointer. Every
    action returns once the application's connection holds its events: a request to quit sent
    afterwards (a signal) finds them there, and the application handles them first.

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
        returns once the application has ended or the ceiling passed.

        The framework reads X events only when its connection has news: one that Xlib took in
        while the application was drawing (its knob animating after the wheel, say) waits for the
        next. A desktop sends more events all the time; here, until the application ends, an event
        the framework ignores follows every tenth of a second. */
    void askToClose();

private:
    /** Returns once the server has written the events of the requests sent so far to the
        application's connection. */
    void deliver();

    struct Display;
    std::unique_ptr<Display> display;
    RunningStandalone& application;
    unsigned long window = 0;
    unsigned long eventTime = 0;

    JUCE_DECLARE_NON_COPYABLE (StandaloneWindow)
};
} // namespace novu::test
