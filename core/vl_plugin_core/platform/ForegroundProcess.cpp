#if JUCE_LINUX || JUCE_BSD
 #include <dlfcn.h>
 #include <unistd.h>
#elif JUCE_WINDOWS
 #include "WindowsHeaders.h"
#endif

namespace vl::pluginCore::platform
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
// Xlib's own declarations are kept out of the module: its macros (None, Bool, Status ...) clash
// with the framework's names. These are the few entry points used, with Xlib's ABI types.
struct XDisplay;
using XWindow = unsigned long;
using XAtom = unsigned long;

constexpr int xSuccess = 0;
constexpr int xTrue = 1;
constexpr int xFalse = 0;
constexpr XAtom xAnyPropertyType = 0;
constexpr int maxAncestorSteps = 64;

/** Xlib as the framework has already loaded it (never loading it a second time), and a display
    connection of our own for the queries. */
class XlibForegroundQuery : private juce::DeletedAtShutdown
{
public:
    XlibForegroundQuery()
    {
        // RTLD_NOLOAD: only take the library when the framework's windowing has it in memory.
        library = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL | RTLD_NOLOAD);

        if (library == nullptr)
            return;

        bind (openDisplay, "XOpenDisplay");
        bind (closeDisplay, "XCloseDisplay");
        bind (defaultRootWindow, "XDefaultRootWindow");
        bind (internAtom, "XInternAtom");
        bind (getWindowProperty, "XGetWindowProperty");
        bind (freeData, "XFree");
        bind (queryTree, "XQueryTree");
        bind (setIOErrorExitHandler, "XSetIOErrorExitHandler");

        // Xlib ends the process when a connection breaks (the display gone at a logout, say),
        // unless the connection has an exit handler that returns. Without one (an older Xlib) the
        // query keeps to the framework's own connection, whose breaking the host or application
        // handles.
        if (isUsable() && setIOErrorExitHandler != nullptr)
            ownDisplay = openDisplay (nullptr);

        if (ownDisplay != nullptr)
            setIOErrorExitHandler (ownDisplay, markBroken, &connectionBroken);
    }

    ~XlibForegroundQuery() override
    {
        if (ownDisplay != nullptr)
            closeDisplay (ownDisplay);

        if (library != nullptr)
            dlclose (library);

        clearSingletonInstance();
    }

    bool isUsable() const noexcept
    {
        return openDisplay != nullptr && closeDisplay != nullptr && defaultRootWindow != nullptr
            && internAtom != nullptr && getWindowProperty != nullptr && freeData != nullptr && queryTree != nullptr;
    }

    bool isAnotherProcessInFrontOfDesktop()
    {
        if (ownDisplay == nullptr || connectionBroken)
            return false;

        return isAnotherProcessInFront (ownDisplay, defaultRootWindow (ownDisplay));
    }

    bool isAnotherProcessInFront (XDisplay* display, XWindow root)
    {
        if (! isUsable() || display == nullptr || root == 0)
            return false;

        // Only look the atoms up: when nobody created them, no window carries them.
        const auto activeWindowAtom = internAtom (display, "_NET_ACTIVE_WINDOW", xTrue);
        const auto processIdAtom = internAtom (display, "_NET_WM_PID", xTrue);

        if (activeWindowAtom == 0 || processIdAtom == 0)
            return false;

        const auto activeWindow = (XWindow) readCardinal (display, root, activeWindowAtom).value_or (0);

        if (activeWindow == 0)
            return false;

        const auto processId = readCardinal (display, activeWindow, processIdAtom);

        if (! processId.has_value() || *processId == (unsigned long) getpid())
            return false;

        return ! holdsOneOfOurWindows (display, activeWindow);
    }

private:
    /** Xlib calls it on the message thread, inside the call that found the connection broken;
        later calls on the connection fail at once. */
    static void markBroken (XDisplay*, void* flag)
    {
        *static_cast<bool*> (flag) = true;
    }

    template <typename Function>
    void bind (Function& function, const char* name)
    {
        function = reinterpret_cast<Function> (dlsym (library, name));
    }

    /** The first 32-bit item of a window property (Xlib hands them over as C longs). */
    std::optional<unsigned long> readCardinal (XDisplay* display, XWindow window, XAtom property)
    {
        XAtom actualType = 0;
        int actualFormat = 0;
        unsigned long numItems = 0, bytesAfter = 0;
        unsigned char* data = nullptr;

        const auto result = getWindowProperty (display, window, property, 0, 1, xFalse, xAnyPropertyType,
                                               &actualType, &actualFormat, &numItems, &bytesAfter, &data);

        std::optional<unsigned long> value;

        if (result == xSuccess && data != nullptr && actualFormat == 32 && numItems > 0)
            value = *reinterpret_cast<unsigned long*> (data);

        if (data != nullptr)
            freeData (data);

        return value;
    }

    /** Whether one of this process's windows lies inside the given window. */
    bool holdsOneOfOurWindows (XDisplay* display, XWindow frame)
    {
        for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        {
            if (auto* peer = juce::ComponentPeer::getPeer (i))
            {
                auto window = (XWindow) (juce::pointer_sized_uint) peer->getNativeHandle();

                for (int step = 0; window != 0 && step < maxAncestorSteps; ++step)
                {
                    if (window == frame)
                        return true;

                    window = getParent (display, window);
                }
            }
        }

        return false;
    }

    XWindow getParent (XDisplay* display, XWindow window)
    {
        XWindow root = 0, parent = 0;
        XWindow* children = nullptr;
        unsigned int numChildren = 0;

        if (queryTree (display, window, &root, &parent, &children, &numChildren) == 0)
            parent = 0;

        if (children != nullptr)
            freeData (children);

        return parent == root ? 0 : parent;
    }

    void* library = nullptr;
    XDisplay* ownDisplay = nullptr;
    bool connectionBroken = false;

    XDisplay* (*openDisplay) (const char*) = nullptr;
    int (*closeDisplay) (XDisplay*) = nullptr;
    XWindow (*defaultRootWindow) (XDisplay*) = nullptr;
    XAtom (*internAtom) (XDisplay*, const char*, int) = nullptr;
    int (*getWindowProperty) (XDisplay*, XWindow, XAtom, long, long, int, XAtom,
                              XAtom*, int*, unsigned long*, unsigned long*, unsigned char**) = nullptr;
    int (*freeData) (void*) = nullptr;
    int (*queryTree) (XDisplay*, XWindow, XWindow*, XWindow*, XWindow**, unsigned int*) = nullptr;
    void (*setIOErrorExitHandler) (XDisplay*, void (*) (XDisplay*, void*), void*) = nullptr;

public:
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (XlibForegroundQuery)
};

JUCE_IMPLEMENT_SINGLETON (XlibForegroundQuery)
} // namespace

bool isAnotherProcessInFront()
{
    return XlibForegroundQuery::getInstance()->isAnotherProcessInFrontOfDesktop();
}

bool isAnotherProcessInFront (void* xDisplay, unsigned long rootWindow)
{
    return XlibForegroundQuery::getInstance()->isAnotherProcessInFront (static_cast<XDisplay*> (xDisplay), rootWindow);
}
#elif JUCE_WINDOWS
bool isAnotherProcessInFront()
{
    auto* window = GetForegroundWindow();

    if (window == nullptr)
        return false;

    DWORD processId = 0;

    // A thread id of 0 means the window vanished meanwhile: its owner cannot be told.
    if (GetWindowThreadProcessId (window, &processId) == 0)
        return false;

    return processId != GetCurrentProcessId();
}

// There is no X display on Windows: the foreground query above is the only one.
bool isAnotherProcessInFront (void*, unsigned long) { return false; }
#else
bool isAnotherProcessInFront()
{
    return false;
}
bool isAnotherProcessInFront (void*, unsigned long) { return false; }
#endif
} // namespace vl::pluginCore::platform
