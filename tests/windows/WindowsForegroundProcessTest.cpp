// The foreground test behind the editor's menu closing and tooltip line on Windows: a window of
// another process in front means the user works elsewhere.

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>

TEST (WindowsForegroundProcess, TheShellsDesktopInFrontIsAnotherProcess)
{
    // Wine without a display, like a Windows session with nothing open, has the desktop in front.
    if (GetForegroundWindow() != GetDesktopWindow())
        GTEST_SKIP() << "another window is in front; this check needs the bare desktop in front";

    DWORD desktopOwner = 0;
    GetWindowThreadProcessId (GetDesktopWindow(), &desktopOwner);
    ASSERT_NE (desktopOwner, GetCurrentProcessId()) << "the desktop should belong to the shell";

    EXPECT_TRUE (vl::pluginCore::platform::isAnotherProcessInFront());
}
