// Test entry point: the framework's GUI runtime lives for the whole run, on the main thread,
// as it does inside a host.

#include "support/AssertionFailureLogger.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace
{
// Under Xvfb without a window manager, Xlib's default handler exits on harmless errors
// (a missing WM_STATE atom, for instance). Log them and carry on instead.
int logXError (Display*, XErrorEvent* event)
{
    std::fprintf (stderr, "X error %d (request %d) ignored\n", (int) event->error_code, (int) event->request_code);
    return 0;
}

// A test that needs the keyboard focus (tests/CMakeLists.txt marks it) runs on the display that the
// test command keeps for such tests, when it offers one (scripts/with-test-display.sh): a display
// has one focus, and the windows of the tests running beside it on the shared display take it. The
// framework connects to the display as it starts, so this comes first.
void moveToTheKeyboardFocusDisplay()
{
    const auto* focusDisplay = std::getenv ("NOVU_KEYBOARD_FOCUS_DISPLAY");

    if (std::getenv ("NOVU_TEST_NEEDS_KEYBOARD_FOCUS") != nullptr && focusDisplay != nullptr && *focusDisplay != '\0')
        setenv ("DISPLAY", focusDisplay, 1);
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    moveToTheKeyboardFocusDisplay();
    XSetErrorHandler (logXError);
    novu::test::AssertionFailureLogger assertionFailures;
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
