#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace novu::test
{
/** Key strokes delivered through a window's peer, as the platform layer delivers the display's key
    events: a key goes down, is pressed (to the component with the keyboard focus, then up through
    its parents and their key listeners) and comes up. The component must be on the desktop.

    Each stroke is handled before the call returns, so the keyboard focus a test has just checked
    is the focus the keys reach: no window event can come in between. */
class PeerKeyboard
{
public:
    explicit PeerKeyboard (juce::Component& topLevelComponent) : topLevel (&topLevelComponent) {}

    /** Types each character of the text as a key of its own. */
    void type (const juce::String& text)
    {
        for (const auto character : text)
            press (juce::KeyPress ((int) character, {}, character));
    }

    /** A key may close the window it was typed into: each step asks for the peer again. */
    void press (const juce::KeyPress& key)
    {
        jassert (getPeer() != nullptr);

        if (auto* peer = getPeer())
            peer->handleKeyUpOrDown (true);
        if (auto* peer = getPeer())
            peer->handleKeyPress (key);
        if (auto* peer = getPeer())
            peer->handleKeyUpOrDown (false);
    }

private:
    juce::ComponentPeer* getPeer() const { return topLevel != nullptr ? topLevel->getPeer() : nullptr; }

    juce::Component::SafePointer<juce::Component> topLevel;
};
} // namespace novu::test
