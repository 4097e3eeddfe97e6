/*
 * Checks PluginToggleControl, which ties a button to the "enabled" parameter of a
 * ParameterStateProcessor. A plain left press flips the parameter on mouse down, while
 * right-button and ctrl-alt presses change nothing. The button follows the parameter, whether it
 * is set on this thread or on another, and swaps its tooltip between the two texts. The control
 * can also own a button it is given, and a parameter id that is not in the state leaves a disabled
 * button. Each test builds its own toggle over the fixture's processor.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

#include "support/ParameterStateProcessor.h"
#include "support/SyntheticMouse.h"

using novu::test::ParameterStateProcessor;
using vl::pluginCore::ComponentIgnoringRightButton;
using vl::pluginCore::PluginToggleControl;

namespace
{
struct ToggleTest : ::testing::Test
{
    ParameterStateProcessor processor { ParameterStateProcessor::createControlsLayout() };

    std::unique_ptr<PluginToggleControl> makeToggle()
    {
        // The arguments after the id are the button text, the tooltip while off ("Turn on") and
        // the tooltip while on ("Turn off"), as TooltipFollowsTheToggle shows.
        auto toggle = std::make_unique<PluginToggleControl> (processor.parameters, "enabled", "Wet", "Turn on", "Turn off");
        toggle->setSize (60, 24);
        toggle->getButton().setVisible (true);
        return toggle;
    }

    // The button's mouse handlers are protected; a component's are public.
    static void press (juce::Component& button) { button.mouseDown (novu::test::makeMouseEvent (button, { 5.0f, 5.0f }, novu::test::leftButton)); }
    static void release (juce::Component& button) { button.mouseUp (novu::test::makeMouseEvent (button, { 5.0f, 5.0f }, novu::test::leftButton)); }
};
} // namespace

TEST_F (ToggleTest, PlainPressSwitchesTheParameterOnMouseDown)
{
    const auto toggle = makeToggle();
    auto& button = toggle->getButton();

    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 60, 24));
    EXPECT_EQ (button.getButtonText(), "Wet");
    EXPECT_FALSE (button.getToggleState());

    // The state is checked before release, so the switch must happen on mouse down rather than on
    // mouse up.
    press (button);
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (processor.valueOf ("enabled"), 1.0f);
    release (button);
}

TEST_F (ToggleTest, RightButtonAndCtrlAltPressesSwitchNothing)
{
    // Each pass makes a fresh toggle over the same processor, so both passes expect the parameter
    // to still sit at its starting 0.
    for (const auto& modifiers : { novu::test::rightButton, novu::test::ctrlAltLeftButton })
    {
        const auto toggle = makeToggle();
        novu::test::click (toggle->getButton(), { 5.0f, 5.0f }, modifiers);

        EXPECT_FALSE (toggle->getButton().getToggleState());
        EXPECT_EQ (processor.valueOf ("enabled"), 0.0f);
    }
}

TEST_F (ToggleTest, FollowsTheParameterFromAnyThread)
{
    const auto toggle = makeToggle();

    processor.set ("enabled", 1.0f);
    EXPECT_TRUE (toggle->getButton().getToggleState());

    // A change from another thread reaches the button only through the message loop, so the loop
    // runs before the check.
    processor.setFromAnotherThread ("enabled", 0.0f);
    novu::test::runMessageLoop();
    EXPECT_FALSE (toggle->getButton().getToggleState());
}

TEST_F (ToggleTest, TooltipFollowsTheToggle)
{
    const auto toggle = makeToggle();
    auto& button = toggle->getButton();
    EXPECT_EQ (button.getTooltip(), "Turn on");

    processor.set ("enabled", 1.0f);
    EXPECT_EQ (button.getTooltip(), "Turn off");

    // The parameter was just set to 1, so the press switches it off and the tooltip goes back to
    // the "off" text.
    press (button);
    EXPECT_EQ (button.getTooltip(), "Turn on");
}

TEST_F (ToggleTest, OwnsTheButtonItIsGiven)
{
    auto button = std::make_unique<ComponentIgnoringRightButton<juce::DrawableButton>> (
        "", juce::DrawableButton::ImageOnButtonBackground);
    auto* raw = button.get();

    // This constructor takes the button instead of building one, with the tooltips for off and on.
    PluginToggleControl toggle (processor.parameters, "enabled", std::move (button), "Synced", "Free");

    EXPECT_EQ (&toggle.getButton(), raw);
    EXPECT_EQ (raw->getParentComponent(), &toggle);
    EXPECT_TRUE (raw->getClickingTogglesState());
    EXPECT_TRUE (toggle.isAttached());
}

TEST_F (ToggleTest, UnknownParameterGivesAnInertToggle)
{
    PluginToggleControl toggle (processor.parameters, "noSuchParameter", "Lost", "off", "on");
    toggle.setSize (60, 24);

    EXPECT_FALSE (toggle.isAttached());
    EXPECT_FALSE (toggle.getButton().isEnabled());

    // The button is disabled, so the click is expected to leave both its state and the parameter
    // untouched.
    novu::test::click (toggle.getButton(), { 5.0f, 5.0f }, novu::test::leftButton);
    EXPECT_FALSE (toggle.getButton().getToggleState());
}
