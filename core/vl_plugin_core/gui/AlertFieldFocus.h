#pragma once

namespace vl::pluginCore
{

/** Gives an alert's first text field the keyboard focus when the alert opens.

    The framework puts an alert's buttons first in the alert's focus order, so an alert that asks
    for a name (the save dialogue's new folder, for one) opens with the focus on its first button:
    typing goes nowhere, and Return presses that button with the field still empty. Until one of an
    alert's fields has held the focus, focus that arrives anywhere in the alert moves on to the
    alert's first field; after that the user moves it where they like. Only the alerts the given
    look draws are looked after.

    A window takes the keyboard focus only while the display gives it the focus. When the display
    has not (yet) given it to the alert, the field takes the focus once it has, without taking the
    display's focus from another window.
*/
class AlertFieldFocus : private juce::FocusChangeListener,
                        private juce::Timer
{
public:
    /** Looks after the alerts drawn by the look for as long as this exists; message thread only. */
    explicit AlertFieldFocus (const juce::LookAndFeel& alertsLook);
    ~AlertFieldFocus() override;

private:
    void globalFocusChanged (juce::Component* focusedComponent) override;
    void timerCallback() override;

    /** Moves the focus from elsewhere in the awaiting alert to its first field, or waits for the
        display to give the alert's window the focus; gives up when the focus leaves the alert. */
    void moveFocusToField();

    const juce::LookAndFeel& look;
    juce::Component::SafePointer<juce::AlertWindow> awaitingAlert;

    JUCE_DECLARE_NON_COPYABLE (AlertFieldFocus)
};

} // namespace vl::pluginCore
