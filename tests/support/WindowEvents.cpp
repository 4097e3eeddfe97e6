// Needs the framework's X declarations, so it is compiled without the tests' precompiled header.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "WindowEvents.h"

#include <juce_gui_basics/juce_gui_basics.h>
// The call the framework's own VST3 wrapper makes when a host runs the plug-in's event loop.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

namespace novu::test
{
void readQueuedWindowEvents()
{
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windowSystem->getDisplay())
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (
                juce::X11Symbols::getInstance()->xConnectionNumber (display));
}
} // namespace novu::test
