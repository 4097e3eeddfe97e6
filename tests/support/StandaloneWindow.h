#pragma once

#include "FolderWatch.h"
#include "RunningStandalone.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <vector>

namespace novu::test
{
/** A window of a running Standalone application on an X display, driven through the X server as
    a desktop and a user drive it: moved, clicked, dragged, typed into, the mouse wheel turned over
    it, asked to close; and looked at: where it is, what it shows.

    On a display the test shares with others, their windows may lie over this one and the pointer
    is theirs too: the wheel's events go to this window itself rather than through the pointer, and
    the window is drawn off the screen as well (Composite), so that its own pixels can be read
    whatever lies over it. Clicks, drags and keys go through the display's own pointer and keyboard
    (XTest), as a user's do: use them on a display of the test's own (PrivateDisplay).

    The framework reads X events only when its connection has news: one that Xlib took in while
    the application was busy drawing waits for the next. A desktop sends events all the time; here,
    while a wait for the application lasts, an event the framework ignores follows every tenth of
    a second.

    Positions inside the window are in its own coordinates, from its top-left corner. */
class StandaloneWindow
{
public:
    /** Waits until the application shows a window of this title on the display (the test's own
        DISPLAY when none is named); isShown() tells whether it did before the application ended
        or the ceiling passed. */
    StandaloneWindow (RunningStandalone&, const juce::String& title, const juce::String& displayName = {});

    /** Waits until the application shows another window of this title (a dialogue, a menu),
        keeping the application awake through this one meanwhile. */
    std::unique_ptr<StandaloneWindow> waitForWindow (const juce::String& title);

    ~StandaloneWindow();

    bool isShown() const noexcept { return window != 0; }

    /** Waits until the window is no longer on the screen (a dialogue closed); false when the
        application ended or the ceiling passed first. */
    bool waitUntilGone (int ceilingMs = RunningStandalone::waitCeilingMs);

    /** The window's place and size on the screen. */
    juce::Rectangle<int> getBounds() const;

    /** The size of the screen it is on. */
    juce::Rectangle<int> getScreenBounds() const;

    void moveTo (juce::Point<int> topLeftOnScreen);

    /** Turns the wheel of the mouse over a point of the window: up for positive notches. */
    void turnMouseWheel (juce::Point<int> inWindow, int notches);

    /** Moves the display's pointer to a point of the window. */
    void movePointerTo (juce::Point<int> inWindow);

    /** Clicks the left button at a point of the window, through the display's own pointer. */
    void click (juce::Point<int> inWindow);

    /** Presses the left button at one point of the window, moves the pointer to another in steps
        and lets go there, as a user drags; at the end the button stays down until the condition
        holds (the application has followed the drag so far), as a user's hand waits for what it
        drags. The framework asks the pointer whether the button is still down as it handles each
        move: moves it handles only after the button went up no longer drag. False when the
        application ended or the ceiling passed first. */
    bool drag (juce::Point<int> fromInWindow, juce::Point<int> toInWindow, int steps, const std::function<bool()>& followed);

    /** Presses and lets go of keys on the display's keyboard, one after the other, each named as X
        names its symbol ("Down", "Return", "a"), with a modifier held down before a plus where
        one is named ("Control_L+a"). They reach the window that has the keyboard focus, or on a
        display without a window manager the one under the pointer. */
    void pressKeys (const juce::StringArray& keys);

    /** Sends the request a desktop sends when the user closes the window (WM_DELETE_WINDOW), and
        returns once the application has ended or the ceiling passed. */
    void askToClose();

    /** The whole screen as it shows now, for a reviewer to look at when a test fails. */
    juce::Image grabScreen() const;

    /** The window's own pixels in an area, row by row. */
    std::vector<juce::uint32> grab (juce::Rectangle<int> inWindow) const;

    /** Waits until the area shows more than one colour: a window that has just appeared is blank
        until the application has drawn it. */
    bool waitUntilDrawn (juce::Rectangle<int> inWindow);

    /** Waits until the area shows other pixels than these, which tells that the application has
        handled the events sent before; false when it ended or the ceiling passed first. */
    bool waitUntilAreaChangesFrom (juce::Rectangle<int> inWindow, const std::vector<juce::uint32>& pixels,
                                   int ceilingMs = RunningStandalone::waitCeilingMs);

    /** Waits until the condition holds, looking again whenever something happens in the watched
        folder; false when the application ended or the ceiling passed first. */
    bool waitUntil (const FolderWatch&, const std::function<bool()>& condition);

private:
    struct Display;

    StandaloneWindow (RunningStandalone&, std::shared_ptr<Display>, const juce::String& title, const StandaloneWindow* awake);

    /** Sends the window a client message of this type, its first value the named atom if any. */
    void sendClientMessage (const char* type, const char* firstAtom) const;

    /** Returns once the server has written the events of the requests sent so far to the
        application's connection. */
    void deliver() const;

    /** Waits until the condition holds, sending the application an event it ignores every tenth
        of a second and looking again at least that often and whenever the descriptor (if any)
        is readable; false when the application ended or the ceiling passed first. */
    bool waitWhileNudging (const std::function<bool()>& condition, int descriptor = -1, int pollIntervalMs = 20,
                           int ceilingMs = RunningStandalone::waitCeilingMs) const;

    std::shared_ptr<Display> display;
    RunningStandalone& application;
    unsigned long window = 0;
    unsigned long eventTime = 0;

    JUCE_DECLARE_NON_COPYABLE (StandaloneWindow)
};
} // namespace novu::test
