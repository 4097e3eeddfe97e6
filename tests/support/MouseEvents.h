#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace novu::test
{
/** A mouse event on the component from the main mouse source, as the framework would deliver it
    (a release still carries the button that was released). */
inline juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position,
                                        juce::Point<float> downPosition, juce::ModifierKeys mods, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &component, &component, now, downPosition, now, 1, dragged);
}
} // namespace novu::test
