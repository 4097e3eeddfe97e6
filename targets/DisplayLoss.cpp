// Needs Xlib's declarations and the framework's X window system, which the framework's headers
// declare only with them; their macros clash with the framework's names elsewhere, so this file
// includes them on its own.
#if defined(__linux__)
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif

#include "DisplayLoss.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if defined(__linux__)
namespace
{
void quitInsteadOfExiting (::Display*, void*)
{
    // Returning lets the application go on with its display gone, its later X calls failing at
    // once. The framework's handler of the error, which Xlib called just before, has asked the
    // message loop to stop; the request to quit follows it in case a modal loop was running.
    juce::MessageManager::callAsync ([] {
        if (auto* application = juce::JUCEApplicationBase::getInstance())
            application->systemRequestedQuit();
    });
}
} // namespace

void quitWhenTheDisplayIsLost()
{
    if (auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating())
        if (auto* display = windowSystem->getDisplay())
            XSetIOErrorExitHandler (display, quitInsteadOfExiting, nullptr);
}
#else
void quitWhenTheDisplayIsLost() {}
#endif
