#pragma once

#include "RunningStandalone.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

namespace novu::test
{
/** The main window of a running Standalone application on the test's X display, driven as a user
    drives it, through the X server: moved, the mouse wheel turned over it (XTest), asked to close
    as a desktop asks; and looked at: where it is, what its pixels show.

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

    /** Sends the request a desktop sends when the user closes the window (WM_DELETE_WINDOW). */
    void askToClose();

    /** The pixels of an area of the window, row by row. */
    std::vector<juce::uint32> grab (juce::Rectangle<int> inWindow) const;

    /** Waits until the area shows other pixels than these; false when the application ended or
        the ceiling passed first. */
    bool waitUntilAreaChangesFrom (juce::Rectangle<int> inWindow, const std::vector<juce::uint32>& pixels);

private:
    struct Display;
    std::unique_ptr<Display> display;
    RunningStandalone& application;
    unsigned long window = 0;

    JUCE_DECLARE_NON_COPYABLE (StandaloneWindow)
};
} // namespace novu::test
