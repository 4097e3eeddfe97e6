/*
 * Checks that ComponentIgnoringRightButton passes on presses with the plain left button or left
 * with Ctrl, and drops right-button presses and Ctrl+Alt with the left button. It runs these
 * checks for a toggle, for an animated slider's press and release, and for a slider's
 * double-click. One table of cases drives all three tests. Each row builds a fresh component, so
 * nothing a previous row did carries over.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

#include "support/SyntheticMouse.h"

using vl::pluginCore::AnimatedComponent;
using vl::pluginCore::ComponentIgnoringRightButton;

namespace
{
struct FilteredClickCase
{
    const char* name;
    juce::ModifierKeys modifiers;
    bool reachesComponent;
};

// Only the two left-button rows reach the component; the Ctrl-alone row shows that Ctrl is dropped
// only when Alt comes with it.
const FilteredClickCase filteredClickCases[] = {
    { "left button", novu::test::leftButton, true },
    { "right button", novu::test::rightButton, false },
    { "Ctrl+Alt with the left button", novu::test::ctrlAltLeftButton, false },
    { "Ctrl alone", juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier), true },
};

// A slider reports a drag start for each press it accepts, so a filtered press leaves this count
// at zero.
struct DragCounter : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override {}
    void sliderDragStarted (juce::Slider*) override { ++dragsStarted; }
    int dragsStarted = 0;
};
} // namespace

TEST (ComponentIgnoringRightButton, OnlyPlainClicksSwitchAToggle)
{
    for (const auto& c : filteredClickCases)
    {
        ComponentIgnoringRightButton<juce::ToggleButton> button ("Wet");
        button.setBounds (0, 0, 60, 20);
        button.setVisible (true);
        // Triggering on the press means the press alone switches the toggle, so a filtered press
        // leaves it off.
        button.setTriggeredOnMouseDown (true);

        novu::test::click (button, { 10.0f, 10.0f }, c.modifiers);

        // A fresh toggle starts off, so its state after the click equals whether the press got
        // through.
        EXPECT_EQ (button.getToggleState(), c.reachesComponent) << c.name;
    }
}

TEST (ComponentIgnoringRightButton, OnlyPlainClicksMoveASlider)
{
    for (const auto& c : filteredClickCases)
    {
        ComponentIgnoringRightButton<AnimatedComponent<juce::Slider>> slider (juce::Slider::LinearHorizontal,
                                                                              juce::Slider::NoTextBox);
        slider.setBounds (0, 0, 200, 20);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5, juce::dontSendNotification);
        DragCounter drags;
        slider.addListener (&drags);

        // 190 of the slider's 200 pixels is near the right end, so a plain press that jumps from
        // 0.5 lands above 0.9.
        const juce::Point<float> nearRightEnd { 190.0f, 10.0f };
        slider.mouseDown (novu::test::makeMouseEvent (slider, nearRightEnd, c.modifiers));
        slider.mouseUp (novu::test::makeMouseEvent (slider, nearRightEnd, c.modifiers));

        // A Ctrl press reaches the slider as the start of a fine (velocity) drag, which does not
        // jump to the pointer; a plain press jumps.
        EXPECT_EQ (drags.dragsStarted, c.reachesComponent ? 1 : 0) << c.name;

        // The Ctrl-left row is checked only by its drag count, because a fine drag does not move
        // the value on the press.
        if (! c.reachesComponent)
        {
            EXPECT_EQ (slider.getValue(), 0.5) << c.name;
        }
        else if (c.modifiers == novu::test::leftButton)
        {
            EXPECT_GT (slider.getValue(), 0.9) << c.name;
        }

        slider.removeListener (&drags);
    }
}

TEST (ComponentIgnoringRightButton, DropsFilteredDoubleClicks)
{
    for (const auto& c : filteredClickCases)
    {
        ComponentIgnoringRightButton<juce::Slider> slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setBounds (0, 0, 200, 20);
        slider.setRange (0.0, 1.0);
        // A double-click resets the value to 0.25, so starting from 0.75 the final value shows
        // whether the double-click arrived.
        slider.setDoubleClickReturnValue (true, 0.25);
        slider.setValue (0.75, juce::dontSendNotification);

        slider.mouseDoubleClick (novu::test::makeMouseEvent (slider, { 100.0f, 10.0f }, c.modifiers, 2));

        EXPECT_EQ (slider.getValue(), c.reachesComponent ? 0.25 : 0.75) << c.name;
    }
}
