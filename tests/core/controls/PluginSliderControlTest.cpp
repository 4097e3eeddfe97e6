/*
 * Tests PluginSliderControl: a name label and a slider attached to one parameter, or to two
 * parameters for a two-value slider with an editable value box under each thumb. It checks the
 * layout of rotary, linear and two-value controls. Changes made on the message thread must reach
 * the slider at once, and changes from another thread after the message loop runs. Typing into a
 * value box moves only its own thumb and keeps the minimum at or below the maximum, and the boxes
 * keep their state through a look-and-feel change. Unknown IDs give a disabled, detached control,
 * and a destroyed control must receive nothing. The tests expect low, high and gain to start at
 * 100, 5000 and 0.5.
 */
#include <cstring>
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

#include "support/ParameterStateProcessor.h"

using novu::test::ParameterStateProcessor;
using vl::pluginCore::PluginSliderControl;

namespace
{
struct ControlTest : ::testing::Test
{
    // Each test gets a fresh processor, so values set by one test never carry into the next.
    ParameterStateProcessor processor { ParameterStateProcessor::createControlsLayout() };

    std::unique_ptr<PluginSliderControl> makeRange (int width = 200, int height = 100)
    {
        // A two-value control on "low" and "high"; it is sized at once so the layout has run
        // before any test reads bounds.
        auto control = std::make_unique<PluginSliderControl> (processor.parameters, juce::StringArray { "low", "high" },
                                                              juce::Slider::TwoValueHorizontal, "Band");
        control->setSize (width, height);
        return control;
    }

    juce::String textOf (const juce::String& parameterID, float value)
    {
        auto* parameter = processor.parameters.getParameter (parameterID);
        // The text the parameter itself gives for a value, followed by its label; the value boxes
        // are expected to show exactly this.
        return parameter->getText (parameter->convertTo0to1 (value), 0) + parameter->getLabel();
    }
};
} // namespace

TEST_F (ControlTest, LayoutOfRotaryAndLinearControls)
{
    struct Case
    {
        const char* name;
        juce::Slider::SliderStyle style;
        juce::String text;
        int width, height;
        bool labelAbove;
        juce::Rectangle<int> label, slider;
    };

    // Faders give the name a 20-pixel row above or below, leaving the slider 180 of the 200
    // pixels. Rotary controls put the label at y 70 whatever labelAbove says, with the knob in a
    // 78-pixel square 11 pixels in from each side of 100.
    const Case cases[] = {
        { "rotary", juce::Slider::RotaryVerticalDrag, "Feedback", 100, 100, false, { 0, 70, 100, 20 }, { 11, 1, 78, 78 } },
        { "rotary ignores labelAbove", juce::Slider::Rotary, "Mod", 100, 100, true, { 0, 70, 100, 20 }, { 11, 1, 78, 78 } },
        { "fader, name above", juce::Slider::LinearVertical, "Dry", 40, 200, true, { 0, 0, 40, 20 }, { 0, 20, 40, 180 } },
        { "fader, name below", juce::Slider::LinearVertical, "Dry", 40, 200, false, { 0, 180, 40, 20 }, { 0, 0, 40, 180 } },
        { "one-space name keeps its row", juce::Slider::LinearVertical, " ", 40, 200, false, { 0, 180, 40, 20 }, { 0, 0, 40, 180 } },
    };

    for (const auto& c : cases)
    {
        PluginSliderControl control (processor.parameters, "gain", c.style, c.text);

        if (c.labelAbove)
            control.getProperties().set ("labelAbove", true);

        control.setSize (c.width, c.height);

        EXPECT_EQ (control.nameLabel.getBounds(), c.label) << c.name;
        EXPECT_EQ (control.slider->getBounds(), c.slider) << c.name;
    }
}

TEST_F (ControlTest, EmptyNameGivesTheSliderTheWholeControl)
{
    for (const auto style : { juce::Slider::RotaryVerticalDrag, juce::Slider::LinearHorizontal, juce::Slider::LinearVertical })
    {
        PluginSliderControl control (processor.parameters, "gain", style, "");
        control.setSize (120, 90);

        EXPECT_EQ (control.slider->getBounds(), juce::Rectangle<int> (0, 0, 120, 90));
    }
}

TEST_F (ControlTest, SingleParameterControlFollowsItsParameter)
{
    PluginSliderControl control (processor.parameters, "low", juce::Slider::RotaryVerticalDrag, "Low");

    // "low" exists, so the control is attached; a single-parameter control has no value boxes.
    EXPECT_TRUE (control.isAttached());
    EXPECT_EQ (control.getValueBox (0), nullptr);
    // The range, suffix and text box come from the parameter: 20 to 20000, with the suffix "Hz".
    EXPECT_EQ (control.slider->getMinimum(), 20.0);
    EXPECT_EQ (control.slider->getMaximum(), 20000.0);
    EXPECT_EQ (control.slider->getTextValueSuffix(), "Hz");
    EXPECT_EQ (control.slider->getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (control.isOpaque());
    EXPECT_EQ (control.nameLabel.getText(), "Low");
    EXPECT_EQ (control.nameLabel.getJustificationType(), juce::Justification::centred);

    processor.set ("low", 440.0f);
    EXPECT_NEAR (control.slider->getValue(), 440.0, 0.5);

    // A synchronous notification makes the parameter change inside the call, with no loop run.
    control.slider->setValue (1000.0, juce::sendNotificationSync);
    EXPECT_NEAR (processor.valueOf ("low"), 1000.0f, 0.5f);
}

TEST_F (ControlTest, ParameterChangedOnAnotherThreadReachesTheSliderThroughTheMessageLoop)
{
    PluginSliderControl knob (processor.parameters, "gain", juce::Slider::RotaryVerticalDrag, "Gain");
    const auto range = makeRange();

    processor.setFromAnotherThread ("gain", 0.8f);
    processor.setFromAnotherThread ("low", 300.0f);
    processor.setFromAnotherThread ("high", 7000.0f);

    // Before the loop runs, the sliders still show the start values 0.5, 100 and 5000.
    EXPECT_EQ (knob.slider->getValue(), 0.5);
    EXPECT_NEAR (range->slider->getMinValue(), 100.0, 0.5);
    EXPECT_NEAR (range->slider->getMaxValue(), 5000.0, 0.5);

    novu::test::runMessageLoop();

    EXPECT_NEAR (knob.slider->getValue(), 0.8, 1.0e-6);
    EXPECT_NEAR (range->slider->getMinValue(), 300.0, 0.5);
    EXPECT_NEAR (range->slider->getMaxValue(), 7000.0, 0.5);
}

TEST_F (ControlTest, ParameterChangedOnTheMessageThreadReachesTheSliderAtOnce)
{
    const auto range = makeRange();

    processor.set ("low", 250.0f);
    processor.set ("high", 12000.0f);

    EXPECT_NEAR (range->slider->getMinValue(), 250.0, 0.5);
    EXPECT_NEAR (range->slider->getMaxValue(), 12000.0, 0.5);
}

TEST_F (ControlTest, TwoValueControlHasTwoEditableValueBoxesUnderTheSlider)
{
    // Set before the control is built, so the control starts with low at 200 instead of its
    // default.
    processor.set ("low", 200.0f);
    const auto range = makeRange (200, 100);
    // Runs the loop so that anything posted while the control was built has arrived before the
    // checks.
    novu::test::runMessageLoop();

    auto* minimumBox = range->getValueBox (0);
    auto* maximumBox = range->getValueBox (1);
    ASSERT_NE (minimumBox, nullptr);
    ASSERT_NE (maximumBox, nullptr);

    EXPECT_TRUE (minimumBox->isVisible());
    EXPECT_TRUE (minimumBox->isEditableOnSingleClick());
    EXPECT_FALSE (minimumBox->isEditableOnDoubleClick());
    EXPECT_EQ (minimumBox->getJustificationType(), juce::Justification::topLeft);
    EXPECT_EQ (maximumBox->getJustificationType(), juce::Justification::topRight);

    // 200 x 100: slider 50 high, boxes 36 high starting 7 above its lower edge.
    EXPECT_EQ (range->slider->getBounds(), juce::Rectangle<int> (0, 0, 200, 50));
    // 100 high with a 50-pixel slider: the boxes start at 50 - 7 = 43, and each takes half of the
    // 200-pixel width.
    EXPECT_EQ (minimumBox->getBounds(), juce::Rectangle<int> (0, 43, 100, 36));
    EXPECT_EQ (maximumBox->getBounds(), juce::Rectangle<int> (100, 43, 100, 36));

    // The boxes show what the thumbs show.
    EXPECT_EQ (minimumBox->getText(), textOf ("low", 200.0f));
    EXPECT_EQ (maximumBox->getText(), textOf ("low", 5000.0f));
}

TEST_F (ControlTest, ValueBoxesFollowParametersFromAnyThread)
{
    const auto range = makeRange();
    novu::test::runMessageLoop();

    processor.setFromAnotherThread ("high", 9000.0f);
    processor.set ("low", 150.0f);
    novu::test::runMessageLoop();

    EXPECT_EQ (range->getValueBox (0)->getText(), textOf ("low", 150.0f));
    EXPECT_EQ (range->getValueBox (1)->getText(), textOf ("low", 9000.0f));
}

TEST_F (ControlTest, TypingIntoAValueBoxMovesOnlyItsThumb)
{
    const auto range = makeRange();
    novu::test::runMessageLoop();
    auto& slider = *range->slider;

    struct Recorder : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { ++changes; }
        int changes = 0;
    } recorder;
    slider.addListener (&recorder);

    // The current value changes nothing.
    range->getValueBox (0)->setText (range->getValueBox (0)->getText(), juce::sendNotificationSync);
    novu::test::runMessageLoop();
    EXPECT_EQ (recorder.changes, 0);

    // Another value sets the thumb at once and tells the listeners later.
    range->getValueBox (0)->setText ("400", juce::sendNotificationSync);
    EXPECT_NEAR (slider.getMinValue(), 400.0, 0.5);
    EXPECT_EQ (recorder.changes, 0);
    novu::test::runMessageLoop();
    EXPECT_EQ (recorder.changes, 1);
    // The parameter reaches 400 only once the posted notification has been delivered.
    EXPECT_NEAR (processor.valueOf ("low"), 400.0f, 0.5f);

    // A minimum typed above the maximum is limited by it and does not push it.
    range->getValueBox (0)->setText ("8000", juce::sendNotificationSync);
    novu::test::runMessageLoop();
    // 8000 is above the maximum of 5000, so the minimum stops at 5000 and the maximum stays where
    // it was.
    EXPECT_NEAR (slider.getMinValue(), 5000.0, 0.5);
    EXPECT_NEAR (slider.getMaxValue(), 5000.0, 0.5);
    EXPECT_NEAR (processor.valueOf ("high"), 5000.0f, 0.5f);

    slider.removeListener (&recorder);
}

TEST_F (ControlTest, ValueBoxesSurviveALookAndFeelChange)
{
    const auto range = makeRange();
    novu::test::runMessageLoop();
    range->getValueBox (1)->setTooltip ("Upper edge");
    range->getValueBox (1)->setVisible (false);
    const auto text = range->getValueBox (0)->getText();

    juce::LookAndFeel_V4 otherLook;
    // The text, visibility, tooltip and bounds set before this change must all still hold after
    // it.
    range->setLookAndFeel (&otherLook);

    EXPECT_EQ (range->getValueBox (0)->getText(), text);
    EXPECT_TRUE (range->getValueBox (0)->isVisible());
    EXPECT_EQ (range->getValueBox (1)->getTooltip(), "Upper edge");
    EXPECT_FALSE (range->getValueBox (1)->isVisible());
    EXPECT_EQ (range->getValueBox (1)->getBounds(), juce::Rectangle<int> (100, 43, 100, 36));

    // The control must not keep a pointer to otherLook once otherLook is destroyed at the end of
    // the test.
    range->setLookAndFeel (nullptr);
}

TEST_F (ControlTest, ColoursReachTheSliderAndTheValueBoxes)
{
    juce::Component parent;
    const auto range = makeRange();
    parent.addAndMakeVisible (*range);

    range->setColour (juce::Slider::thumbColourId, juce::Colours::orange);
    range->setColour (juce::Slider::backgroundColourId, juce::Colours::darkblue);
    parent.setColour (juce::Slider::textBoxTextColourId, juce::Colours::yellow);
    // The text colour is set only on the parent; colourChanged is called by hand so the control
    // passes it on to both boxes.
    range->colourChanged();

    EXPECT_EQ (range->slider->findColour (juce::Slider::thumbColourId), juce::Colours::orange);
    EXPECT_EQ (range->slider->findColour (juce::Slider::backgroundColourId), juce::Colours::darkblue);
    EXPECT_EQ (range->getValueBox (0)->findColour (juce::Label::textColourId), juce::Colours::yellow);
    EXPECT_EQ (range->getValueBox (1)->findColour (juce::Label::textColourId), juce::Colours::yellow);

    const auto image = range->createComponentSnapshot (range->getLocalBounds());
    EXPECT_EQ (image.getPixelAt (1, range->getHeight() - 2), juce::Colours::darkblue);
}

TEST_F (ControlTest, UnknownParameterGivesAnInertControl)
{
    // Three lists: one unknown ID, a known ID paired with an unknown one, and no IDs at all. Each
    // must give a detached control.
    const juce::StringArray lists[] = { { "noSuchParameter" }, { "low", "noSuchParameter" }, {} };

    for (const auto& ids : lists)
    {
        // Two IDs give a two-value slider; any other count gives a rotary one.
        PluginSliderControl control (processor.parameters, ids,
                                     ids.size() == 2 ? juce::Slider::TwoValueHorizontal : juce::Slider::RotaryVerticalDrag,
                                     "Lost");
        control.setSize (100, 100);
        auto& slider = *control.slider;
        const auto twoValue = slider.isTwoValue();
        // The thumb positions: the two of a two-value slider, the one value of any other.
        const auto thumbs = [&] { return twoValue ? std::make_pair (slider.getMinValue(), slider.getMaxValue())
                                                  : std::make_pair (slider.getValue(), slider.getValue()); };
        const auto thumbsBefore = thumbs();

        EXPECT_FALSE (control.isAttached()) << ids.joinIntoString (",");
        EXPECT_FALSE (slider.isEnabled());

        processor.set ("low", 1234.0f);
        processor.setFromAnotherThread ("low", 2345.0f);
        novu::test::runMessageLoop();
        // Neither change, from either thread, moves the detached slider's thumbs.
        EXPECT_EQ (thumbs(), thumbsBefore);

        if (twoValue)
        {
            // The detached two-value slider's minimum thumb sits at the lower end of its range.
            EXPECT_EQ (slider.getMinValue(), slider.getMinimum());
            slider.setMinAndMaxValues (slider.getMaximum(), slider.getMaximum(), juce::sendNotificationSync);
        }
        else
        {
            slider.setValue (slider.getMaximum(), juce::sendNotificationSync);
        }

        // Moving the detached slider to its maximum does not reach the parameter, so "low" keeps
        // the 2345 set above.
        EXPECT_NEAR (processor.valueOf ("low"), 2345.0f, 0.5f);
    }
}

TEST_F (ControlTest, ControlDestroyedBeforeItsPostedTextArrivesIsSkipped)
{
    // The closed control lives in storage that is wiped once it is gone, so that a notification
    // still reaching it crashes here instead of landing unnoticed in freed memory.
    alignas (PluginSliderControl) unsigned char storage[sizeof (PluginSliderControl)];
    // Placement new into stack storage, so the memory can be wiped once the control is destroyed.
    auto* range = new (storage) PluginSliderControl (processor.parameters, juce::StringArray { "low", "high" },
                                                     juce::Slider::TwoValueHorizontal, "Band");
    range->setSize (200, 100);
    const auto survivor = makeRange();

    processor.setFromAnotherThread ("low", 300.0f);
    processor.set ("high", 6000.0f);
    // At this point a value from another thread and a message-thread change have both been made
    // while this control was attached.
    range->~PluginSliderControl();
    std::memset (storage, 0, sizeof (storage));

    // Changes after the close reach only the control that is still open.
    processor.setFromAnotherThread ("high", 7000.0f);
    processor.set ("low", 400.0f);
    novu::test::runMessageLoop();

    // The survivor shows the last value from each thread: 400 for low and 7000 for high.
    EXPECT_EQ (survivor->getValueBox (0)->getText(), textOf ("low", 400.0f));
    EXPECT_EQ (survivor->getValueBox (1)->getText(), textOf ("low", 7000.0f));
    EXPECT_NEAR (survivor->slider->getMinValue(), 400.0, 0.5);
    EXPECT_NEAR (survivor->slider->getMaxValue(), 7000.0, 0.5);
}
