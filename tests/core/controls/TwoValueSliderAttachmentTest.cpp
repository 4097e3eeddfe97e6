/*
 * Checks TwoValueSliderAttachment, which binds the minimum thumb of a two-value slider to the
 * "low" parameter and the maximum thumb to "high". When built, it copies the range, interval and
 * skew from the parameter and puts each thumb on its parameter's current value. After that, each
 * thumb writes only its own parameter, and each parameter moves only its own thumb. The tests also
 * cover values set from another thread, the minimum parameter's text conversions, the right button
 * being held, one gesture per drag, unknown ids, a slider that outlives its attachment, and
 * repeated building while automation runs.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

#include "support/ParameterStateProcessor.h"
#include "support/TestWorkload.h"
#include "support/SyntheticMouse.h"

using novu::test::ParameterStateProcessor;
using vl::pluginCore::ParameterSlider;
using vl::pluginCore::TwoValueSliderAttachment;

namespace
{
// Stores every gesture notification in order: true when a gesture begins and false when it ends.
// Value changes are ignored.
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { gestures.push_back (starting); }
    std::vector<bool> gestures;
};

struct AttachmentTest : ::testing::Test
{
    ParameterStateProcessor processor { ParameterStateProcessor::createControlsLayout() };
    ParameterSlider slider { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox };

    // The slider needs a real size so that getPositionOfValue maps thumb values to pixels for the
    // drag test.
    AttachmentTest() { slider.setBounds (0, 0, 300, 30); }
};
} // namespace

TEST_F (AttachmentTest, TakesTheRangeAndTheCurrentValues)
{
    // High is set before the attachment exists, to show that the attachment reads the current
    // values. Low is left at its default of 100.
    processor.set ("high", 7000.0f);
    TwoValueSliderAttachment attachment (processor.parameters, { "low", "high" }, slider);

    EXPECT_EQ (slider.getMinimum(), 20.0);
    EXPECT_EQ (slider.getMaximum(), 20000.0);
    EXPECT_EQ (slider.getInterval(), 1.0);
    EXPECT_NEAR (slider.getSkewFactor(), 0.3, 1.0e-6);
    EXPECT_NEAR (slider.getMinValue(), 100.0, 0.5);
    EXPECT_NEAR (slider.getMaxValue(), 7000.0, 0.5);
}

TEST_F (AttachmentTest, BothThumbsWriteTheirOwnParameter)
{
    TwoValueSliderAttachment attachment (processor.parameters, { "low", "high" }, slider);

    // Moving only the minimum thumb writes low, and high stays at its default of 5000.
    slider.setMinValue (440.0, juce::sendNotificationSync);
    EXPECT_NEAR (processor.valueOf ("low"), 440.0f, 0.5f);
    EXPECT_NEAR (processor.valueOf ("high"), 5000.0f, 0.5f);

    slider.setMaxValue (9000.0, juce::sendNotificationSync);
    EXPECT_NEAR (processor.valueOf ("low"), 440.0f, 0.5f);
    EXPECT_NEAR (processor.valueOf ("high"), 9000.0f, 0.5f);
}

TEST_F (AttachmentTest, BothParametersMoveTheirOwnThumb)
{
    TwoValueSliderAttachment attachment (processor.parameters, { "low", "high" }, slider);

    processor.set ("high", 15000.0f);
    processor.set ("low", 60.0f);
    EXPECT_NEAR (slider.getMinValue(), 60.0, 0.5);
    EXPECT_NEAR (slider.getMaxValue(), 15000.0, 0.5);
}

TEST_F (AttachmentTest, ParametersMovedTogetherElsewhereAreNotWrittenBack)
{
    TwoValueSliderAttachment attachment (processor.parameters, { "low", "high" }, slider);

    // Both move up past each other's old place between two updates of the slider.
    processor.setFromAnotherThread ("high", 12000.0f);
    // High arrives first, so the slider never has to hold low at 8000 under the old high of 5000.
    processor.setFromAnotherThread ("low", 8000.0f);
    novu::test::runMessageLoop();

    // Neither parameter may come back with a clamped value, such as low pushed down to 5000.
    EXPECT_NEAR (processor.valueOf ("low"), 8000.0f, 0.5f);
    EXPECT_NEAR (processor.valueOf ("high"), 12000.0f, 0.5f);
    EXPECT_NEAR (slider.getMinValue(), 8000.0, 0.5);
    EXPECT_NEAR (slider.getMaxValue(), 12000.0, 0.5);
}

TEST_F (AttachmentTest, ThumbsSpeakInTheMinimumParametersTexts)
{
    TwoValueSliderAttachment attachment (processor.parameters, { "low", "high" }, slider);
    auto* low = processor.parameters.getParameter ("low");

    // The text for 1234.4 equals low's own text for 1234, so formatting goes through the minimum
    // parameter after rounding to the interval of 1.
    EXPECT_EQ (slider.getTextFromValue (1234.4), low->getText (low->convertTo0to1 (1234.0f), 0));
    EXPECT_NEAR (slider.getValueFromText ("2500"), 2500.0, 0.5);
    // Text past the top of the range is clamped to the maximum, 20000.
    EXPECT_EQ (slider.getValueFromText ("999999"), 20000.0);
}

TEST_F (AttachmentTest, IgnoresItsOwnChangesWhileTheRightButtonIsHeld)
{
    TwoValueSliderAttachment attachment (processor.parameters, { "low", "high" }, slider);
    // currentModifiers is global, so it is saved here and restored right after the change to keep
    // other tests unaffected.
    const auto previous = juce::ModifierKeys::currentModifiers;

    juce::ModifierKeys::currentModifiers = novu::test::rightButton;
    slider.setMinValue (700.0, juce::sendNotificationSync);
    juce::ModifierKeys::currentModifiers = previous;

    // Low keeps its default of 100, so the thumb change made while the right button was down is
    // not written.
    EXPECT_NEAR (processor.valueOf ("low"), 100.0f, 0.5f);
}

TEST_F (AttachmentTest, DragOfAThumbIsOneGestureOfItsOwnParameter)
{
    TwoValueSliderAttachment attachment (processor.parameters, { "low", "high" }, slider);

    struct Case
    {
        const char* name;
        double thumbValue;
        const char* draggedParameter;
    };

    // The thumb values equal the parameters' defaults, so a press at each position lands on that
    // thumb.
    for (const auto& c : { Case { "minimum", 100.0, "low" }, Case { "maximum", 5000.0, "high" } })
    {
        GestureRecorder low, high;
        processor.parameters.getParameter ("low")->addListener (&low);
        processor.parameters.getParameter ("high")->addListener (&high);

        // A y of 15 is the vertical middle of the 30-pixel-high slider.
        const juce::Point<float> thumb { slider.getPositionOfValue (c.thumbValue), 15.0f };
        slider.mouseDown (novu::test::makeMouseEvent (slider, thumb, novu::test::leftButton));
        slider.mouseUp (novu::test::makeMouseEvent (slider, thumb, novu::test::leftButton));

        const auto& dragged = juce::String (c.draggedParameter) == "low" ? low : high;
        const auto& other = juce::String (c.draggedParameter) == "low" ? high : low;
        // A press and release with no movement is still one gesture: begin (true), then end
        // (false), on the dragged parameter only.
        EXPECT_EQ (dragged.gestures, (std::vector<bool> { true, false })) << c.name;
        EXPECT_TRUE (other.gestures.empty()) << c.name;

        // The recorders are locals of this pass, so they are removed before they are destroyed.
        processor.parameters.getParameter ("low")->removeListener (&low);
        processor.parameters.getParameter ("high")->removeListener (&high);
    }
}

TEST_F (AttachmentTest, UnknownParameterIsSkipped)
{
    {
        TwoValueSliderAttachment attachment (processor.parameters, { "noSuchParameter", "high" }, slider);

        // With the minimum id unknown, the slider keeps its own 0 to 1 range even though "high"
        // exists. The range is taken from the minimum parameter.
        EXPECT_EQ (slider.getMinimum(), 0.0);
        EXPECT_EQ (slider.getMaximum(), 1.0);
    }

    ParameterSlider other { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox };
    TwoValueSliderAttachment attachment (processor.parameters, { "low", "noSuchParameter" }, other);
    // With the maximum id unknown, the range still comes from "low".
    EXPECT_EQ (other.getMaximum(), 20000.0);

    other.setMaxValue (9000.0, juce::sendNotificationSync);
    other.setMinValue (300.0, juce::sendNotificationSync);

    EXPECT_NEAR (processor.valueOf ("low"), 300.0f, 0.5f);
    // Moving the maximum thumb to 9000 writes nothing, so high stays at 5000, while the minimum
    // thumb still writes low.
    EXPECT_NEAR (processor.valueOf ("high"), 5000.0f, 0.5f);
}

TEST_F (AttachmentTest, SliderOutlivesTheAttachment)
{
    {
        TwoValueSliderAttachment attachment (processor.parameters, { "low", "high" }, slider);
    }

    // With no attachment left, the slider must neither follow this change nor write its own move
    // to 20 back over it.
    processor.set ("low", 300.0f);
    slider.setMinValue (slider.getMinimum(), juce::sendNotificationSync);

    EXPECT_NEAR (processor.valueOf ("low"), 300.0f, 0.5f);
    // The text falls back to the slider's own formatting.
    EXPECT_EQ (slider.getTextFromValue (20.0), "20");
}

TEST_F (AttachmentTest, BuiltAndDestroyedWhileAutomationMovesAParameter)
{
    // An attachment that listened to its parameters before it was fully built would be called by
    // the automation thread while its constructor still ran; the race detector's run reports that.
    std::unique_ptr<TwoValueSliderAttachment> attachment;

    // The automation sweeps "low" over its whole range: with "high" at the top it never passes it,
    // so the thumbs are never pushed against each other and the last value is where "low" rests.
    processor.parameters.getParameter ("high")->setValueNotifyingHost (1.0f);

    {
        // The automation keeps moving "low" for as long as this object lives, and the wait ensures
        // it is already running before the loop starts.
        const auto automation = processor.keepMovingFromAnotherThread ("low");
        automation->waitForChanges (1);

        // One attachment at a time, as an editor has: the old one goes before the next is made.
        for (int i = 0; i < novu::test::TestWorkload::scale (200, 20); ++i)
        {
            attachment.reset();
            attachment = std::make_unique<TwoValueSliderAttachment> (processor.parameters, juce::StringArray { "low", "high" }, slider);
        }
    }

    // Once the automation stops, the thumb comes to rest on the last value.
    novu::test::runMessageLoop();
    // The message loop first delivers the updates still queued from the automation.
    EXPECT_NEAR (slider.getMinValue(), processor.valueOf ("low"), 0.5);
}
