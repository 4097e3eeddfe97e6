/*
 * Pumps the message loop until a component holds the keyboard focus, asking its window's peer for
 * the focus again on each pass, and names the focused component for failure messages.
 */
#include "KeyboardFocus.h"

#include "MessageLoop.h"

namespace novu::test
{
bool waitForKeyboardFocusOn (juce::Component& component)
{
    // The SafePointer becomes null if the component is deleted during the wait, which ends the
    // wait.
    const juce::Component::SafePointer<juce::Component> target (&component);

    const auto arrived = runMessageLoopUntil ([&target] {
        if (target == nullptr)
            return true;

        if (auto* peer = target->getPeer(); peer != nullptr && ! peer->isFocused())
            peer->grabFocus();

        return target->hasKeyboardFocus (false);
    });

    return arrived && target != nullptr;
}

juce::String describeKeyboardFocus()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr ? "the focus is on \"" + focused->getName() + "\"" : juce::String ("nothing has the focus");
}
} // namespace novu::test
