// Needs Xlib's declarations, whose macros clash with the framework's names, so it is compiled
// without the tests' precompiled header and apart from the other files.
#include "StandaloneWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xcomposite.h>

#include <algorithm>
#include <cstdlib>
#include <poll.h>

namespace novu::test
{
namespace
{
// Between two events that wake a framework whose connection holds events it has not read.
constexpr int nudgeIntervalMs = 100;

// True only when the attributes could be read and the map state is IsViewable, that is, the window
// and all its ancestors are mapped.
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

    // Asks for one 32-bit item of _NET_WM_PID; Xlib returns format-32 items as longs, hence the
    // unsigned long read. A window without the property, or with one of another shape, counts as
    // not belonging.
    if (XGetWindowProperty (display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success
        && data != nullptr && format == 32 && count == 1)
        belongs = (pid_t) * reinterpret_cast<unsigned long*> (data) == process;

    // The data is freed whenever Xlib returned any, whether it matched or not.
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

    // Reads up to 1024 32-bit units (4096 bytes) of WM_NAME in any type. Only 8-bit data is
    // compared, as UTF-8 text, against the title.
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

    // Only direct children of the root are examined; a failed query counts as no window found.
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return 0;

    // When several windows match, the bottom-most in stacking order wins: XQueryTree lists
    // children from the bottom up, and the loop stops at the first match.
    for (unsigned int i = 0; i < count && found == 0; ++i)
        if (belongsTo (display, children[i], process) && hasTitle (display, children[i], title) && isViewable (display, children[i]))
            found = children[i];

    if (children != nullptr)
        XFree (children);

    return found;
}
} // namespace

// Owns one Xlib connection. It is shared through shared_ptr by a window and by every window that
// waitForWindow makes from it, and it is closed when the last of them is destroyed.
struct StandaloneWindow::Display
{
    // An empty name passes null, so XOpenDisplay uses the DISPLAY environment variable. A failed
    // open leaves connection null, which the window's constructor checks before waiting.
    explicit Display (const juce::String& name) : connection (XOpenDisplay (name.isEmpty() ? nullptr : name.toRawUTF8()))
    {
        // A test may end the display while the application runs on it: the test goes on, and its
        // later calls on the connection fail at once, where Xlib would exit the test's process.
        // Xlib's default handler of a broken connection exits whatever the connection's own exit
        // handler; one that returns leaves the end to that exit handler, which for every other
        // connection still exits as before.
        if (connection != nullptr)
        {
            XSetIOErrorHandler ([] (::Display*) { return 0; });
            XSetIOErrorExitHandler (
                connection, [] (::Display*, void*) {}, nullptr);
        }
    }

    ~Display()
    {
        if (connection != nullptr)
            XCloseDisplay (connection);
    }

    ::Display* connection;

    JUCE_DECLARE_NON_COPYABLE (Display)
};

// Opens a connection of its own and waits without nudging, since no other window of the
// application is known yet.
StandaloneWindow::StandaloneWindow (RunningStandalone& runningApplication, const juce::String& title, const juce::String& displayName)
    : StandaloneWindow (runningApplication, std::make_shared<Display> (displayName), title, nullptr)
{
}

std::unique_ptr<StandaloneWindow> StandaloneWindow::waitForWindow (const juce::String& title)
{
    // Shares this window's connection and passes this window as the one to nudge, so the
    // application keeps reading events while the new window appears. The constructor is private,
    // hence new rather than make_unique.
    return std::unique_ptr<StandaloneWindow> (new StandaloneWindow (application, display, title, this));
}

StandaloneWindow::StandaloneWindow (RunningStandalone& runningApplication, std::shared_ptr<Display> displayToUse,
                                    const juce::String& title, const StandaloneWindow* awake)
    : display (std::move (displayToUse)), application (runningApplication)
{
    auto* connection = display->connection;

    // Without a connection, window stays 0 and isShown() reads false.
    if (connection == nullptr)
        return;

    // Windows appearing on the screen wake the wait below.
    XSelectInput (connection, DefaultRootWindow (connection), SubstructureNotifyMask);
    // The sync makes the server apply the event selection before the first search, so no window
    // mapped after that search goes unnoticed.
    XSync (connection, False);

    // Events queued by Xlib are discarded, since only their arrival matters; the root's children
    // are then searched anew.
    const auto found = [&] {
        while (XPending (connection) > 0)
        {
            XEvent event;
            XNextEvent (connection, &event);
        }

        window = findWindow (connection, application.getProcessId(), title);
        return window != 0;
    };

    if (awake != nullptr)
    {
        // Nudges go to the awake window, not to this one, whose id is still 0. The connection's
        // descriptor wakes the check as soon as a new window's events arrive, and a look is taken
        // at least every 100 ms.
        awake->waitWhileNudging (found, ConnectionNumber (connection), nudgeIntervalMs);
    }
    else
    {
        // Unsigned millisecond arithmetic: deadline - now is the time left, valid because the
        // check below breaks out before now reaches the deadline.
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) RunningStandalone::waitCeilingMs;

        while (! found())
        {
            const auto now = juce::Time::getMillisecondCounter();

            if (application.hasEnded() || now >= deadline)
                break;

            // Sleeps until the X connection has data or the application's end descriptor turns
            // readable, never past the deadline. The result is ignored because found() looks again
            // either way.
            pollfd descriptors[] = { { ConnectionNumber (connection), POLLIN, 0 }, { application.getEndDescriptor(), POLLIN, 0 } };
            ::poll (descriptors, 2, (int) (deadline - now));
        }
    }

    // Stops the root's structure events, so that later waits on this shared connection are not
    // woken by other windows.
    XSelectInput (connection, DefaultRootWindow (connection), NoEventMask);

    // Automatic redirection keeps the window's contents in an off-screen pixmap, which grab then
    // reads.
    if (window != 0)
        XCompositeRedirectWindow (connection, window, CompositeRedirectAutomatic);

    XSync (connection, False);
}

StandaloneWindow::~StandaloneWindow() = default;

bool StandaloneWindow::waitUntilGone (int ceilingMs)
{
    // Looks every 20 ms, with no descriptor to wake it early.
    return waitWhileNudging ([this] { return ! isViewable (display->connection, window); }, -1, 20, ceilingMs);
}

juce::Rectangle<int> StandaloneWindow::getBounds() const
{
    auto* connection = display->connection;
    XWindowAttributes attributes;
    Window child;
    int x = 0, y = 0;

    // Translating the window's own (0, 0) into root coordinates gives its top-left on the screen.
    // The size comes from the attributes. An unshown window or a failed call gives an empty
    // rectangle.
    if (window == 0 || XGetWindowAttributes (connection, window, &attributes) == 0
        || ! XTranslateCoordinates (connection, window, DefaultRootWindow (connection), 0, 0, &x, &y, &child))
        return {};

    return { x, y, attributes.width, attributes.height };
}

juce::Rectangle<int> StandaloneWindow::getScreenBounds() const
{
    auto* connection = display->connection;
    // Rectangle with two arguments: the default screen's size at origin (0, 0).
    return { DisplayWidth (connection, DefaultScreen (connection)), DisplayHeight (connection, DefaultScreen (connection)) };
}

void StandaloneWindow::moveTo (juce::Point<int> topLeftOnScreen)
{
    XMoveWindow (display->connection, window, topLeftOnScreen.x, topLeftOnScreen.y);
    deliver();
}

void StandaloneWindow::turnMouseWheel (juce::Point<int> inWindow, int notches)
{
    auto* connection = display->connection;
    const auto onScreen = getBounds().getPosition() + inWindow;

    // X reports the wheel as buttons: 4 turns it up, 5 down.
    XEvent event {};
    // Zero-initialised, so every field not set below, such as state, starts at 0.
    auto& button = event.xbutton;
    button.window = window;
    button.root = DefaultRootWindow (connection);
    button.subwindow = 0;
    button.x = inWindow.x;
    button.y = inWindow.y;
    button.x_root = onScreen.x;
    button.y_root = onScreen.y;
    button.same_screen = True;
    // Positive notches press Button4 and negative ones Button5; -3 sends three presses and
    // releases of Button5. Zero notches send nothing.
    button.button = notches > 0 ? Button4 : Button5;

    for (int i = 0; i < std::abs (notches); ++i)
    {
        // Each notch at a moment of its own: the framework's sliders take wheel events of one
        // moment for duplicates.
        button.time = ++eventTime;
        button.type = ButtonPress;
        // XSendEvent bypasses the pointer, so the press reaches this window wherever the pointer
        // is. Propagate True passes it up to an ancestor if this window selects no button presses.
        XSendEvent (connection, window, True, ButtonPressMask, &event);
        button.type = ButtonRelease;
        // A release carries the button's own mask in state, since the button was down before it.
        // The state is cleared again so that the next press starts with no button held.
        button.state = button.button == Button4 ? Button4Mask : Button5Mask;
        XSendEvent (connection, window, True, ButtonReleaseMask, &event);
        button.state = 0;
    }

    deliver();
}

void StandaloneWindow::movePointerTo (juce::Point<int> inWindow)
{
    const auto onScreen = getBounds().getPosition() + inWindow;
    // XTest moves the display's real pointer: screen -1 means the pointer's current screen, and
    // CurrentTime lets the server stamp the time.
    XTestFakeMotionEvent (display->connection, -1, onScreen.x, onScreen.y, CurrentTime);
    deliver();
}

void StandaloneWindow::click (juce::Point<int> inWindow)
{
    // Moving first puts the pointer over the point, so the press and release go to whatever window
    // lies there.
    movePointerTo (inWindow);
    XTestFakeButtonEvent (display->connection, Button1, True, CurrentTime);
    XTestFakeButtonEvent (display->connection, Button1, False, CurrentTime);
    deliver();
}

bool StandaloneWindow::drag (juce::Point<int> fromInWindow, juce::Point<int> toInWindow, int steps, const std::function<bool()>& followed)
{
    auto* connection = display->connection;
    const auto origin = getBounds().getPosition();
    const auto from = origin + fromInWindow;
    const auto to = origin + toInWindow;
    XTestFakeMotionEvent (connection, -1, from.x, from.y, CurrentTime);
    XTestFakeButtonEvent (connection, Button1, True, CurrentTime);

    for (int step = 1; step <= steps; ++step)
    {
        // Step k lands at from + (to - from)·k/steps in integer division, so the last step is
        // exactly at to. For example, (0,0) to (10,0) in 3 steps visits x = 3, 6, 10.
        const auto at = from + (to - from) * step / steps;
        XTestFakeMotionEvent (connection, -1, at.x, at.y, CurrentTime);
        deliver();
    }

    // The button stays down through this wait, so moves the application has not handled yet still
    // find it pressed.
    const auto wasFollowed = waitWhileNudging (followed);
    // Released even when the wait failed, so the display's pointer is not left with the button
    // held.
    XTestFakeButtonEvent (connection, Button1, False, CurrentTime);
    deliver();
    return wasFollowed;
}

void StandaloneWindow::pressKeys (const juce::StringArray& keys)
{
    auto* connection = display->connection;
    // An unknown name, or a symbol on no key of the current keyboard mapping, yields keycode 0.
    const auto keyCode = [connection] (const juce::String& name) { return XKeysymToKeycode (connection, XStringToKeysym (name.toRawUTF8())); };

    for (const auto& key : keys)
    {
        // Text before the first plus names the modifier and text after the last plus names the
        // key, so "Control_L+a" holds Control_L around a.
        const KeyCode modifier = key.containsChar ('+') ? keyCode (key.upToFirstOccurrenceOf ("+", false, false)) : 0;
        const auto code = keyCode (key.fromLastOccurrenceOf ("+", false, false));

        if (modifier != 0)
            XTestFakeKeyEvent (connection, modifier, True, CurrentTime);

        XTestFakeKeyEvent (connection, code, True, CurrentTime);
        XTestFakeKeyEvent (connection, code, False, CurrentTime);

        if (modifier != 0)
            XTestFakeKeyEvent (connection, modifier, False, CurrentTime);

        // Delivered key by key, so each key's events are in the application's connection before
        // the next key is pressed.
        deliver();
    }
}

void StandaloneWindow::askToClose()
{
    // The message type is WM_PROTOCOLS, with the WM_DELETE_WINDOW atom as its first value.
    sendClientMessage ("WM_PROTOCOLS", "WM_DELETE_WINDOW");
    deliver();
    // A condition that never holds: the wait ends only when the application ends or the ceiling
    // passes, and the nudges meanwhile make the application read the message.
    waitWhileNudging ([] { return false; });
}

juce::Image StandaloneWindow::grabScreen() const
{
    auto* connection = display->connection;
    const auto screen = getScreenBounds();
    // The image starts cleared, so a failed capture returns a black image of the screen's size.
    juce::Image shot (juce::Image::RGB, screen.getWidth(), screen.getHeight(), true);
    auto* image = XGetImage (connection, DefaultRootWindow (connection), 0, 0, (unsigned int) screen.getWidth(),
                             (unsigned int) screen.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return shot;

    for (int y = 0; y < screen.getHeight(); ++y)
        for (int x = 0; x < screen.getWidth(); ++x)
            shot.setPixelAt (x, y, juce::Colour ((juce::uint32) XGetPixel (image, x, y)).withAlpha ((juce::uint8) 255));

    XDestroyImage (image);
    return shot;
}

std::vector<juce::uint32> StandaloneWindow::grab (juce::Rectangle<int> inWindow) const
{
    std::vector<juce::uint32> pixels;
    // Reads from the window itself, in window coordinates; a failed read returns an empty vector.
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

bool StandaloneWindow::waitUntilDrawn (juce::Rectangle<int> inWindow)
{
    return waitWhileNudging ([&] {
        const auto pixels = grab (inWindow);
        // Counts as drawn once any pixel differs from the first. An empty grab counts as not
        // drawn, since any_of over nothing is false.
        return std::any_of (pixels.begin(), pixels.end(), [&pixels] (auto pixel) { return pixel != pixels.front(); });
    });
}

bool StandaloneWindow::waitUntilAreaChangesFrom (juce::Rectangle<int> inWindow, const std::vector<juce::uint32>& pixels, int ceilingMs)
{
    // Compares whole vectors, so a grab of another size, or an empty one, also counts as a change.
    return waitWhileNudging ([&] { return grab (inWindow) != pixels; }, -1, 20, ceilingMs);
}

bool StandaloneWindow::waitUntil (const FolderWatch& watch, const std::function<bool()>& condition)
{
    // The watch is drained before each look at the condition, and its descriptor wakes the wait
    // between looks, which otherwise come every 100 ms.
    return waitWhileNudging (
        [&] {
            watch.drain();
            return condition();
        },
        watch.getDescriptor(), nudgeIntervalMs);
}

bool StandaloneWindow::waitWhileNudging (const std::function<bool()>& condition, int descriptor, int pollIntervalMs, int ceilingMs) const
{
    // All times are unsigned millisecond counters, so differences stay correct across a wrap.
    const auto start = juce::Time::getMillisecondCounter();
    auto lastNudge = start;

    while (! condition())
    {
        const auto now = juce::Time::getMillisecondCounter();

        // The condition is looked at before the end and the ceiling, so a condition that already
        // holds returns true even when the application has ended. A ceiling of 0 allows exactly
        // one look.
        if (application.hasEnded() || now - start >= (juce::uint32) ceilingMs)
            return false;

        // The first nudge goes out only after a full interval, not at the start of the wait.
        if (now - lastNudge >= (juce::uint32) nudgeIntervalMs)
        {
            sendClientMessage ("_NOVU_TEST_NUDGE", nullptr);
            deliver();
            lastNudge = now;
        }

        // With no descriptor the count is 1, so only the end descriptor is polled.
        pollfd descriptors[] = { { application.getEndDescriptor(), POLLIN, 0 }, { descriptor, POLLIN, 0 } };
        ::poll (descriptors, descriptor >= 0 ? 2 : 1, pollIntervalMs);
    }

    return true;
}

void StandaloneWindow::sendClientMessage (const char* type, const char* firstAtom) const
{
    auto* connection = display->connection;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (connection, type, False);
    event.xclient.format = 32;

    if (firstAtom != nullptr)
        event.xclient.data.l[0] = (long) XInternAtom (connection, firstAtom, False);

    // The time goes in the second value, as WM_DELETE_WINDOW expects; a nudge leaves the first
    // value at 0.
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window.
    XSendEvent (connection, window, False, NoEventMask, &event);
}

void StandaloneWindow::deliver() const
{
    // The first round trip ends once the server has handled the requests; it writes the events
    // they caused to each client's connection before it reads another request of ours, so the
    // second ends only after the application's connection holds them.
    XSync (display->connection, False);
    XSync (display->connection, False);
}
} // namespace novu::test
