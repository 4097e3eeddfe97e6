#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace novu::test
{
/** Waits until the component, on the desktop, has the keyboard focus; false when the wait's
    ceiling passed first or the component went away.

    The framework gives the focus only to components of the window the display has given its
    focus. The test command runs the tests that need it on a display of their own (named in
    tests/CMakeLists.txt); on a display shared with other processes, a window another one opens
    takes the focus. When the component's window has lost it, the wait asks the display for it
    again, as a window manager does when the user comes back to a window: the framework then gives
    the focus to the component of the window that last had it, or else to the window's default
    one. */
bool waitForKeyboardFocusOn (juce::Component& component);

/** Names the component that has the keyboard focus, for a failure message. */
juce::String describeKeyboardFocus();
} // namespace novu::test
