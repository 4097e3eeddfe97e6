#pragma once

namespace vl::pluginCore::platform
{
/** True when the window in front of the desktop (the one the user is working in) belongs to
    another process. No window in front, or one whose owner cannot be told, counts as our own,
    and so does a foreign frame window that holds one of our windows (a host that runs the
    plug-in in a process of its own). Message thread only. */
bool isAnotherProcessInFront();

/** The same question asked of a given X display connection and root window; the window manager
    publishes the active window on the root. Lets tests use a stand-in root. Always false where
    there is no X display (Windows). */
bool isAnotherProcessInFront (void* xDisplay, unsigned long rootWindow);
} // namespace vl::pluginCore::platform
