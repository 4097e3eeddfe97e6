/*
 * Tests platform::isAnotherProcessInFront on X11. FakeDesktop opens its own connection and makes a
 * small window that plays the root, carrying _NET_ACTIVE_WINDOW. It creates windows tagged with a
 * _NET_WM_PID, so the two-argument overload can be queried against that window. A foreign process
 * id in front counts as another process; our own id, no id, window 0 or no property do not. A
 * foreign frame holding our editor counts as ours, and the no-argument overload is checked on a
 * display with no window manager.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <unistd.h>

#include "support/MessageLoop.h"

using vl::pluginCore::platform::isAnotherProcessInFront;

namespace
{
/** A stand-in root window on the test's own X connection that carries the window manager's
    active-window property, so nothing is changed for other programs on the display. */
class FakeDesktop
{
public:
    FakeDesktop()
    {
        // A null name uses the DISPLAY environment variable; on failure display stays null, both
        // members stay unset and the tests stop at their ASSERT.
        display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return;

        const auto realRoot = DefaultRootWindow (display);
        // A child of the real root, so properties set on it touch no window that other programs
        // read.
        root = XCreateSimpleWindow (display, realRoot, 0, 0, 10, 10, 0, 0, 0);
        activeWindowAtom = XInternAtom (display, "_NET_ACTIVE_WINDOW", False);
        processIdAtom = XInternAtom (display, "_NET_WM_PID", False);
    }

    // Destroys the windows it created, then its root, before closing the connection.
    ~FakeDesktop()
    {
        if (display == nullptr)
            return;

        for (auto window : windows)
            XDestroyWindow (display, window);

        XDestroyWindow (display, root);
        XCloseDisplay (display);
    }

    ::Window createWindow (std::optional<long> processId, int width = 100, int height = 100)
    {
        // Test windows are children of the real root; only the active-window property lives on the
        // small root.
        const auto window = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, (unsigned) width, (unsigned) height, 0, 0, 0);

        if (processId.has_value())
        {
            const long pid = *processId;
            // Xlib takes format-32 property data as an array of long, hence the long copy of the
            // id.
            XChangeProperty (display, window, processIdAtom, XA_CARDINAL, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (&pid), 1);
        }

        windows.push_back (window);
        // XSync, so the server has the window and its property before the function queries them.
        XSync (display, False);
        return window;
    }

    void setActiveWindow (std::optional<::Window> window)
    {
        if (window.has_value())
        {
            const long value = (long) *window;
            XChangeProperty (display, root, activeWindowAtom, XA_WINDOW, 32, PropModeReplace,
                             reinterpret_cast<const unsigned char*> (&value), 1);
        }
        else
        {
            // Deleting the property models a desktop that reports no active window.
            XDeleteProperty (display, root, activeWindowAtom);
        }

        XSync (display, False);
    }

    bool anotherProcessInFront() { return isAnotherProcessInFront (display, root); }

    Display* display = nullptr;
    ::Window root = 0;

private:
    Atom activeWindowAtom = 0, processIdAtom = 0;
    std::vector<::Window> windows;
};

// Differs from the test's own process id, so windows tagged with it belong to another process.
const long foreignProcessId = (long) getpid() + 100000;
} // namespace

TEST (ForegroundProcess, TellsOwnForeignAndUnknownWindowsApart)
{
    FakeDesktop desktop;
    ASSERT_NE (desktop.display, nullptr);

    EXPECT_FALSE (desktop.anotherProcessInFront()); // no window in front at all

    desktop.setActiveWindow (desktop.createWindow (foreignProcessId));
    EXPECT_TRUE (desktop.anotherProcessInFront());

    desktop.setActiveWindow (desktop.createWindow ((long) getpid()));
    EXPECT_FALSE (desktop.anotherProcessInFront());

    // A window without _NET_WM_PID has no known owner and must not count as another process.
    desktop.setActiveWindow (desktop.createWindow (std::nullopt)); // owner unknown
    EXPECT_FALSE (desktop.anotherProcessInFront());

    // Window 0 in the property counts as no window in front.
    desktop.setActiveWindow (::Window (0));
    EXPECT_FALSE (desktop.anotherProcessInFront());

    desktop.setActiveWindow (std::nullopt);
    EXPECT_FALSE (desktop.anotherProcessInFront());
}

TEST (ForegroundProcess, ForeignFrameHoldingOurWindowCountsAsOurs)
{
    FakeDesktop desktop;
    ASSERT_NE (desktop.display, nullptr);

    // A 400 x 300 frame owned by another process, made active first, so the ASSERT confirms the
    // starting state.
    const auto hostFrame = desktop.createWindow (foreignProcessId, 400, 300);
    desktop.setActiveWindow (hostFrame);
    ASSERT_TRUE (desktop.anotherProcessInFront());

    juce::Component editor;
    editor.setBounds (0, 0, 200, 100);
    // The frame's handle is passed as the native parent, which embeds the editor in that foreign
    // window.
    editor.addToDesktop (0, reinterpret_cast<void*> (hostFrame));
    editor.setVisible (true);
    // The window manager-less display reparents the window in its own time.
    EXPECT_TRUE (novu::test::runMessageLoopUntil ([&desktop] { return ! desktop.anotherProcessInFront(); }));

    editor.removeFromDesktop();
}

TEST (ForegroundProcess, DesktopWithoutWindowManagerHasOwnProcessInFront)
{
    // The test display runs no window manager, so nothing publishes an active window.
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    // With only_if_exists set to True, XInternAtom returns None when no client ever created the
    // atom, so no window manager check is present.
    const auto hasActiveWindow = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True) != None;
    XCloseDisplay (display);

    if (! hasActiveWindow)
    {
        // The no-argument overload must then report our own process in front.
        EXPECT_FALSE (isAnotherProcessInFront());
    }
}
