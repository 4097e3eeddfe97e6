/*
 * Drives the value box of an interval knob with synthetic mouse events. The knob is set up as a
 * button slider whose inner slider ignores clicks. The tests check that a plain left click opens
 * the interval menu, that a left drag turns the knob, that right clicks do neither, and that the
 * look-and-feel lays the box over the whole knob. Menus are cleared before and after each test, so
 * dismissAllActiveMenus() answers only for menus that test opened.
 */
#include <gtest/gtest.h>

#include "NovuAudioProcessor.h"
#include "NovuLookAndFeel.h"
#include "ParameterIDs.h"
#include "PitchNoteSlider.h"
#include "support/MessageLoop.h"
#include "support/MouseEvents.h"
#include "support/ParameterStateProcessor.h"

namespace
{
using novu::test::makeMouseEvent;

// Returns the slider's first Label child, or nullptr if it has none; the tests treat that label as
// the slider's text box.
juce::Label* findValueBox (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

/** Closes every open menu and lets the message loop delete the windows, so that the next
    dismissAllActiveMenus() reports only menus opened after this. */
void closeAllMenus()
{
    juce::PopupMenu::dismissAllActiveMenus();
    novu::test::runMessageLoop (30);
}

/** The interval knob as the main panel sets it up: a button slider whose own slider takes no clicks. */
struct IntervalKnobValueBox : public ::testing::Test
{
    IntervalKnobValueBox()
    {
        // The look-and-feel is set on the parent knob, and the inner slider inherits it; the first
        // test checks that the value box really came from it.
        shift.setLookAndFeel (&lookAndFeel);
        shift.slider->getProperties().set ("buttonSlider", true);
        // The inner slider refuses clicks for itself but passes them to its children, so the value
        // box is the one that receives the mouse.
        shift.slider->setInterceptsMouseClicks (false, true);
        shift.setSize (120, 120);
        box = findValueBox (*shift.slider);
        closeAllMenus();
    }

    ~IntervalKnobValueBox() override
    {
        closeAllMenus();
        shift.setLookAndFeel (nullptr);
    }

    /** Press and release on the value box, moving it by the given distance in between. */
    void click (float dragDistance, juce::ModifierKeys button = juce::ModifierKeys::leftButtonModifier)
    {
        juce::Component& target = *box;
        // The press starts inside the box. A drag moves upward (negative y) in five equal steps,
        // so 80 gives steps of 16 pixels. The release lands at the full distance and is flagged as
        // dragged only when the distance is non-zero.
        const juce::Point<float> start (10.0f, 5.0f);
        target.mouseDown (makeMouseEvent (target, start, start, button, false));
        const auto dragged = dragDistance != 0.0f;
        for (int step = 1; dragged && step <= 5; ++step)
            target.mouseDrag (makeMouseEvent (target, start.translated (0.0f, -dragDistance * (float) step / 5.0f), start, button, true));
        target.mouseUp (makeMouseEvent (target, start.translated (0.0f, -dragDistance), start, button, dragged));
    }

    // Declared before shift because members are built in declaration order, and shift binds to
    // processor.parameters in its constructor.
    novu::test::ParameterStateProcessor processor { NovuAudioProcessor::createParameterLayout() };
    NovuLookAndFeel lookAndFeel;
    PitchNoteSlider shift { processor.parameters, ParameterIDs::pitchNote1, "Shift I" };
    juce::Label* box = nullptr;
};

TEST_F (IntervalKnobValueBox, ClickWithoutDragOpensTheIntervalMenu)
{
    ASSERT_NE (dynamic_cast<NovuLookAndFeel::SliderLabelComp*> (box), nullptr);
    EXPECT_TRUE (NovuLookAndFeel::isButtonSlider (*box));

    const auto before = shift.slider->getValue();
    click (0.0f);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the interval menu was open";
    // A click must only open the menu, not move the value.
    EXPECT_EQ (shift.slider->getValue(), before);
}

TEST_F (IntervalKnobValueBox, DragTurnsTheKnobWithoutAMenu)
{
    const auto before = shift.slider->getValue();
    click (80.0f);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_GT (shift.slider->getValue(), before);
}

TEST_F (IntervalKnobValueBox, RightClickDoesNothing)
{
    const auto before = shift.slider->getValue();
    click (0.0f, juce::ModifierKeys::rightButtonModifier);
    // Neither a still right click nor a dragged one may open a menu or turn the knob.
    click (80.0f, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_EQ (shift.slider->getValue(), before);
}

TEST_F (IntervalKnobValueBox, ButtonSliderLayoutWrapsTheText)
{
    const auto layout = lookAndFeel.getSliderLayout (*shift.slider);
    // A button slider gives its text box the same bounds as the knob itself, and the box must
    // actually be placed there.
    EXPECT_EQ (layout.sliderBounds, layout.textBoxBounds);
    EXPECT_EQ (box->getBounds(), layout.textBoxBounds);
}
} // namespace
