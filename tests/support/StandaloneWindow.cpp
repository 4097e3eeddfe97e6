// Needs Xlib's declarations, whose macros clash with the framework's names, so it is compiled
// without the tests' precompiled header and apart from the other files.
#include "StandaloneWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <poll.h>

namespace novu::test
{
namespace
{
// Between two looks at a window whose pixels are awaited; the application's end also wakes it.
constexpr int pixelPollIntervalMs = 20;

bool isViewable (::Display* display, Window window)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

bool belongsTo (::Display* display, Window window, pid_t process)
{
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    const auto pidAtom = XInternAtom (display, "_NET_WM_PID", False);
    auto belongs = false;

    if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success
        && data != nullptr && format == 32 && count == 1)
        belongs = (pid_t) * reinterpret_cast<unsigned long*> (data) == process;

    if (data != nullptr)
        XFree (data);

    return belongs;
}

bool hasTitle (::Display* display, Window window, const juce::String& title)
{
    // The framework writes the title as UTF-8 text, which XFetchName does not take.
    Atom type;
    int format;
    unsigned long length, remaining;
    unsigned char* data = nullptr;
    auto matches = false;

    if (XGetWindowProperty (display, window, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format, &length, &remaining, &data) == Success
        && data != nullptr && format == 8)
        matches = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) length) == title;

    if (data != nullptr)
        XFree (data);

    return matches;
}

/** The process's viewable top-level window of that title, or 0. */
Window findWindow (::Display* display, pid_t process, const juce::String& title)
{
    Window root, parent;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;

    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return 0;

    for (unsigned int i = 0; i < count && found == 0; ++i)
        if (belongsTo (display, children[i], process) && hasTitle (display, children[i], title) && isViewable (display, children[i]))
            found = children[i];

    if (children != nullptr)
        XFree (children);

    return found;
}
} // namespace

struct StandaloneWindow::Display
{
    Display() : connection (XOpenDisplay (nullptr)) {}

    ~Display()
    {
        if (connection != nullptr)
            XCloseDisplay (connection);
    }

    ::Display* connection;
};

StandaloneWindow::StandaloneWindow (RunningStandalone& runningApplication, const juce::String& title)
    : display (std::make_unique<Display>()), application (runningApplication)
{
    auto* connection = display->connection;

    if (connection == nullptr)
        return;

    // Windows appearing on the screen wake the wait below.
    XSelectInput (connection, DefaultRootWindow (connection), SubstructureNotifyMask);
    XSync (connection, False);

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) RunningStandalone::waitCeilingMs;

    while ((window = findWindow (connection, application.getProcessId(), title)) == 0)
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (application.hasEnded() || now >= deadline)
            return;

        if (XPending (connection) == 0)
        {
            pollfd descriptors[] = { { ConnectionNumber (connection), POLLIN, 0 }, { application.getEndDescriptor(), POLLIN, 0 } };
            ::poll (descriptors, 2, (int) (deadline - now));
        }

        while (XPending (connection) > 0)
        {
            XEvent event;
            XNextEvent (connection, &event);
        }
    }
}

StandaloneWindow::~StandaloneWindow() = default;

juce::Rectangle<int> StandaloneWindow::getBounds() const
{
    auto* connection = display->connection;
    XWindowAttributes attributes;
    Window child;
    int x = 0, y = 0;

    if (window == 0 || XGetWindowAttributes (connection, window, &attributes) == 0
        || ! XTranslateCoordinates (connection, window, DefaultRootWindow (connection), 0, 0, &x, &y, &child))
        return {};

    return { x, y, attributes.width, attributes.height };
}

juce::Rectangle<int> StandaloneWindow::getScreenBounds() const
{
    auto* connection = display->connection;
    return { DisplayWidth (connection, DefaultScreen (connection)), DisplayHeight (connection, DefaultScreen (connection)) };
}

void StandaloneWindow::moveTo (juce::Point<int> topLeftOnScreen)
{
    XMoveWindow (display->connection, window, topLeftOnScreen.x, topLeftOnScreen.y);
    XSync (display->connection, False);
}

void StandaloneWindow::turnMouseWheel (juce::Point<int> inWindow, int notches)
{
    auto* connection = display->connection;
    const auto onScreen = getBounds().getPosition() + inWindow;
    XTestFakeMotionEvent (connection, DefaultScreen (connection), onScreen.x, onScreen.y, CurrentTime);

    // X reports the wheel as buttons: 4 turns it up, 5 down.
    const auto button = notches > 0 ? 4u : 5u;

    for (int i = 0; i < std::abs (notches); ++i)
    {
        XTestFakeButtonEvent (connection, button, True, CurrentTime);
        XTestFakeButtonEvent (connection, button, False, CurrentTime);
    }

    XSync (connection, False);
}

void StandaloneWindow::askToClose()
{
    auto* connection = display->connection;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (connection, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (connection, window, False, NoEventMask, &event);
    XSync (connection, False);
}

std::vector<juce::uint32> StandaloneWindow::grab (juce::Rectangle<int> inWindow) const
{
    std::vector<juce::uint32> pixels;
    auto* image = XGetImage (display->connection, window, inWindow.getX(), inWindow.getY(), (unsigned int) inWindow.getWidth(),
                             (unsigned int) inWindow.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return pixels;

    for (int y = 0; y < inWindow.getHeight(); ++y)
        for (int x = 0; x < inWindow.getWidth(); ++x)
            pixels.push_back ((juce::uint32) XGetPixel (image, x, y));

    XDestroyImage (image);
    return pixels;
}

bool StandaloneWindow::waitUntilAreaChangesFrom (juce::Rectangle<int> inWindow, const std::vector<juce::uint32>& pixels)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) RunningStandalone::waitCeilingMs;

    while (grab (inWindow) == pixels)
    {
        if (application.hasEnded() || juce::Time::getMillisecondCounter() >= deadline)
            return false;

        pollfd descriptor { application.getEndDescriptor(), POLLIN, 0 };
        ::poll (&descriptor, 1, pixelPollIntervalMs);
    }

    return true;
}
} // namespace novu::test
