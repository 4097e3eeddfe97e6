#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace novu::test
{
/** A mouse event on a component as the framework would deliver it, for calling a component's
    mouse handlers directly (no display needed). */
inline juce::MouseEvent makeMouseEvent (juce::Component& component,
                                        juce::Point<float> position,
                                        juce::ModifierKeys modifiers,
                                        int numberOfClicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                             position,
                             modifiers,
                             juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY,
                             &component,
                             &component,
                             now,
                             position,
                             now,
                             numberOfClicks,
                             false);
}

/** The button flags of the gestures the controls must ignore, and a plain left click. */
inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys ctrlAltLeftButton { juce::ModifierKeys::leftButtonModifier
                                                    | juce::ModifierKeys::ctrlModifier
                                                    | juce::ModifierKeys::altModifier };

/** Presses and releases the left (or another) button at a point of a component. */
inline void click (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    component.mouseDown (makeMouseEvent (component, position, modifiers));
    component.mouseUp (makeMouseEvent (component, position, modifiers));
}
} // namespace novu::test
