#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace novu::test
{
/** Mouse gestures delivered through a window's peer, so that they take the framework's whole
    path: hit testing, mouse listeners, cursors. The component must be on the desktop. */
class PeerMouse
{
public:
    explicit PeerMouse (juce::Component& topLevelComponent) : topLevel (topLevelComponent) {}

    /** Moves the pointer to a point given in the top-level component's coordinates. */
    void moveTo (juce::Point<float> position) { send (position, {}); }

    /** Presses and releases the left button at a point of any component inside the window. */
    void click (juce::Component& target, juce::Point<float> positionInTarget)
    {
        const auto position = topLevel.getLocalPoint (&target, positionInTarget);
        send (position, {});
        send (position, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        send (position, {});
    }

    void clickCentre (juce::Component& target) { click (target, target.getLocalBounds().getCentre().toFloat()); }

private:
    void send (juce::Point<float> position, juce::ModifierKeys buttons)
    {
        auto* peer = topLevel.getPeer();
        jassert (peer != nullptr);
        if (peer == nullptr)
            return;

        time = juce::jmax (time + 1, juce::Time::currentTimeMillis());
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& topLevel;
    juce::int64 time = 0;
};
} // namespace novu::test
