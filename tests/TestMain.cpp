// Test entry point: the framework's GUI runtime lives for the whole run, on the main thread,
// as it does inside a host.

#include "support/AssertionFailureLogger.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <X11/Xlib.h>

namespace
{
// Under Xvfb without a window manager, Xlib's default handler exits on harmless errors
// (a missing WM_STATE atom, for instance). Log them and carry on instead.
int logXError (Display*, XErrorEvent* event)
{
    std::fprintf (stderr, "X error %d (request %d) ignored\n", (int) event->error_code, (int) event->request_code);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    XSetErrorHandler (logXError);
    novu::test::AssertionFailureLogger assertionFailures;
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
