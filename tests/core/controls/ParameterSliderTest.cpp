/*
 * Tests ParameterSlider's thumb handling on two- and three-value sliders: which thumb a pointer is
 * nearest to, which thumb the hover reports, and how the tooltip switches with it. A single-value
 * slider keeps its one thumb and its own tooltip. Right-button and Ctrl+Alt presses must leave the
 * value alone, and the value popup shown on a press must have no component effect. Pointer
 * positions come from getPositionOfValue, so the cases are written as values on a 0 to 100 range
 * rather than in pixels.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

#include "support/SyntheticMouse.h"

using vl::pluginCore::ParameterSlider;

namespace
{
std::unique_ptr<ParameterSlider> makeSlider (juce::Slider::SliderStyle style, double minimum, double value, double maximum)
{
    auto slider = std::make_unique<ParameterSlider> (style, juce::Slider::NoTextBox);
    slider->setBounds (0, 0, 200, 200);
    slider->setRange (0.0, 100.0);

    // Minimum and maximum are set first; the middle value is set only on a three-value slider, the
    // one style here that has a thumb for it.
    slider->setMinAndMaxValues (minimum, maximum, juce::dontSendNotification);

    if (slider->isThreeValue())
        slider->setValue (value, juce::dontSendNotification);

    return slider;
}

float positionOf (const ParameterSlider& slider, double value)
{
    return slider.getPositionOfValue (value);
}

juce::Point<float> along (const ParameterSlider& slider, float position)
{
    // The value's position goes on the slider's own axis, and the other coordinate is the middle
    // of its 200-pixel bounds.
    return slider.isVertical() ? juce::Point<float> { 100.0f, position } : juce::Point<float> { position, 100.0f };
}
} // namespace

TEST (ParameterSlider, NearestThumbOfTwoAndThreeValueSliders)
{
    struct Case
    {
        juce::Slider::SliderStyle style;
        double pointerValue;
        int expectedThumb;
    };

    // The thumbs sit at 20, 50 and 80. For example, 48 is 2 from the value thumb and 26 from the
    // minimum, so the value thumb is nearest.
    const Case cases[] = {
        { juce::Slider::TwoValueHorizontal, 10.0, ParameterSlider::minimumThumb },
        { juce::Slider::TwoValueHorizontal, 90.0, ParameterSlider::maximumThumb },
        { juce::Slider::TwoValueVertical, 15.0, ParameterSlider::minimumThumb },
        { juce::Slider::TwoValueVertical, 85.0, ParameterSlider::maximumThumb },
        { juce::Slider::ThreeValueHorizontal, 22.0, ParameterSlider::minimumThumb },
        { juce::Slider::ThreeValueHorizontal, 48.0, ParameterSlider::valueThumb },
        { juce::Slider::ThreeValueHorizontal, 77.0, ParameterSlider::maximumThumb },
        { juce::Slider::ThreeValueVertical, 52.0, ParameterSlider::valueThumb },
    };

    for (const auto& c : cases)
    {
        const auto slider = makeSlider (c.style, 20.0, 50.0, 80.0);
        const auto pointer = along (*slider, positionOf (*slider, c.pointerValue));

        EXPECT_EQ (slider->findNearestThumb (pointer), c.expectedThumb) << c.pointerValue;
    }
}

TEST (ParameterSlider, ThumbsOnTopOfEachOtherPickTheMaximumAtOrAboveThem)
{
    const auto slider = makeSlider (juce::Slider::TwoValueHorizontal, 50.0, 50.0, 50.0);
    const auto at = positionOf (*slider, 50.0);

    // With all thumbs at 50, a tie is settled by side: 3 pixels above picks the maximum and 3
    // below picks the minimum.
    EXPECT_EQ (slider->findNearestThumb ({ at + 3.0f, 100.0f }), ParameterSlider::maximumThumb);
    EXPECT_EQ (slider->findNearestThumb ({ at - 3.0f, 100.0f }), ParameterSlider::minimumThumb);
}

TEST (ParameterSlider, MovingOverThumbsSwitchesTheirTooltips)
{
    const auto slider = makeSlider (juce::Slider::TwoValueHorizontal, 20.0, 50.0, 80.0);
    slider->setTooltip ("Range");
    // While a thumb is hovered, its own tooltip replaces the slider's "Range".
    slider->setThumbTooltips ("Lowest", "Highest");

    const auto moveTo = [&slider] (double value) {
        slider->mouseMove (novu::test::makeMouseEvent (*slider, along (*slider, positionOf (*slider, value)), {}));
    };

    // 79 is one from the maximum at 80 and 59 from the minimum at 20.
    moveTo (79.0);
    EXPECT_EQ (slider->getHoveredThumb(), ParameterSlider::maximumThumb);
    EXPECT_EQ (slider->getTooltip(), "Highest");

    moveTo (21.0);
    EXPECT_EQ (slider->getHoveredThumb(), ParameterSlider::minimumThumb);
    EXPECT_EQ (slider->getTooltip(), "Lowest");
}

TEST (ParameterSlider, SingleValueSliderKeepsItsTooltipAndThumb)
{
    auto slider = std::make_unique<ParameterSlider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider->setBounds (0, 0, 200, 20);
    slider->setTooltip ("Level");

    slider->mouseMove (novu::test::makeMouseEvent (*slider, { 150.0f, 10.0f }, {}));

    // A single-value slider reports valueThumb, and its own tooltip stays unchanged.
    EXPECT_EQ (slider->getHoveredThumb(), ParameterSlider::valueThumb);
    EXPECT_EQ (slider->getTooltip(), "Level");
}

TEST (ParameterSlider, FilteredPressesMoveNothing)
{
    for (const auto& modifiers : { novu::test::rightButton, novu::test::ctrlAltLeftButton })
    {
        ParameterSlider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        slider.setBounds (0, 0, 200, 20);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.5, juce::dontSendNotification);

        // The press lands near the right end, where a plain press would move the value; after the
        // release it must still be 0.5.
        slider.mouseDown (novu::test::makeMouseEvent (slider, { 190.0f, 10.0f }, modifiers));
        slider.mouseUp (novu::test::makeMouseEvent (slider, { 190.0f, 10.0f }, modifiers));

        EXPECT_EQ (slider.getValue(), 0.5);
    }
}

TEST (ParameterSlider, ValuePopupLosesItsShadowOnThePress)
{
    ParameterSlider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    juce::Component parent;
    parent.setBounds (0, 0, 300, 100);
    parent.addAndMakeVisible (slider);
    slider.setBounds (0, 40, 200, 20);
    slider.setRange (0.0, 1.0);
    // The popup is shown on drags but not on hover, inside parent, so it is the press that creates
    // it.
    slider.setPopupDisplayEnabled (true, false, &parent);

    slider.mouseDown (novu::test::makeMouseEvent (slider, { 100.0f, 10.0f }, novu::test::leftButton));

    auto* popup = slider.getCurrentPopupDisplay();
    ASSERT_NE (popup, nullptr);
    // The popup appears with no component effect attached, such as a drop shadow.
    EXPECT_EQ (popup->getComponentEffect(), nullptr);

    // The release ends the drag before the slider and parent go out of scope.
    slider.mouseUp (novu::test::makeMouseEvent (slider, { 100.0f, 10.0f }, novu::test::leftButton));
}
