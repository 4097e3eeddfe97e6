/*
 * Tests PitchNoteSlider, the interval knob. It covers the knob's 29 long interval names and the
 * popup menu built from them, highest first, with the current value as the only ticked item. It
 * also checks that choosing an item writes both the slider and the parameter. Changes made off the
 * message thread must reach the tick only once the message loop runs. Every knob binds to
 * pitchNote1 of a ParameterStateProcessor holding the real parameter layout, so several knobs can
 * share one state. Two tests cover lifetime: a knob destroyed with an update still queued, and
 * knobs rebuilt repeatedly while another thread keeps moving the value.
 */
#include <cstring>
#include <gtest/gtest.h>

#include "NovuAudioProcessor.h"
#include "ParameterIDs.h"
#include "Parameters.h"
#include "PitchNoteSlider.h"
#include "support/ParameterStateProcessor.h"
#include "support/TestWorkload.h"

using novu::test::ParameterStateProcessor;

namespace
{
struct MenuItem
{
    juce::String text;
    bool ticked;
};

// Flattens the menu into text and tick state in iterator order, so rows can be compared by index.
std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back ({ it.getItem().text, it.getItem().isTicked });

    return items;
}

std::vector<juce::String> tickedTextsOf (const juce::PopupMenu& menu)
{
    std::vector<juce::String> texts;

    for (const auto& item : itemsOf (menu))
        if (item.ticked)
            texts.push_back (item.text);

    return texts;
}

// Returns a pointer into the items of the menu passed in, or nullptr when no item's text matches
// exactly.
const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return &it.getItem();

    return nullptr;
}

struct PitchNoteSliderTest : ::testing::Test
{
    ParameterStateProcessor processor { NovuAudioProcessor::createParameterLayout() };

    // Each call builds a fresh knob against the shared processor, so a test can hold several knobs
    // that follow one parameter.
    std::unique_ptr<PitchNoteSlider> makeShift()
    {
        auto shift = std::make_unique<PitchNoteSlider> (processor.parameters, ParameterIDs::pitchNote1, "Shift I");
        shift->setSize (100, 100);
        return shift;
    }
};
} // namespace

TEST (PitchNoteSliderNames, TwentyNineLongNamesInIndexOrder)
{
    const auto names = PitchNoteSlider::getLongIntervalNames();

    ASSERT_EQ (names.size(), 29);
    // The long names must line up index for index with the short names from getIntervalNames().
    EXPECT_EQ (names.size(), getIntervalNames().size());

    const std::pair<int, const char*> spotChecks[] = {
        { 0, "-1 Octave" },
        { 1, "-Major 7th" },
        { 2, "-minor 7th" },
        { 7, "-Perfect 4th" },
        { 12, "-10 cents" },
        { 13, "+0" },
        { 14, "+10 cents" },
        { 20, "+Tritone" },
        { 21, "+Perfect 5th" },
        { 22, "+minor 6th" },
        { 27, "+1 Octave + 5th" },
        { 28, "+2 Octave" },
    };

    for (const auto& [index, name] : spotChecks)
        EXPECT_EQ (names[index], name) << index;
}

TEST_F (PitchNoteSliderTest, MenuListsTheIntervalsHighestFirst)
{
    const auto shift = makeShift();
    const auto items = itemsOf (shift->getIntervalMenu());
    const auto names = PitchNoteSlider::getLongIntervalNames();

    ASSERT_EQ (items.size(), 29u);

    for (size_t row = 0; row < items.size(); ++row)
        EXPECT_EQ (items[row].text, names[28 - (int) row]) << row;

    for (juce::PopupMenu::MenuItemIterator it (shift->getIntervalMenu()); it.next();)
    {
        EXPECT_TRUE (it.getItem().isEnabled);
        // Every row must be selectable and carry an action.
        EXPECT_NE (it.getItem().action, nullptr);
    }
}

TEST_F (PitchNoteSliderTest, CurrentIntervalIsTheOnlyTickedItem)
{
    struct Case
    {
        int value;
        size_t tickedRow;
        const char* text;
    };

    // Rows mirror values through 28 - value: value 13 sits in row 15, 28 in row 0, and 0 in row
    // 28.
    const Case cases[] = { { 13, 15, "+0" }, { 28, 0, "+2 Octave" }, { 0, 28, "-1 Octave" } };

    const auto shift = makeShift();

    for (const auto& c : cases)
    {
        // The menu is read straight after each set without running the message loop, so a change
        // made on the message thread must reach the tick at once.
        processor.set (ParameterIDs::pitchNote1, (float) c.value);
        const auto items = itemsOf (shift->getIntervalMenu());

        EXPECT_EQ (tickedTextsOf (shift->getIntervalMenu()), (std::vector<juce::String> { c.text })) << c.value;
        EXPECT_TRUE (items[c.tickedRow].ticked) << c.value;
    }
}

TEST_F (PitchNoteSliderTest, MenuBuiltAtConstructionShowsTheCurrentValue)
{
    processor.set (ParameterIDs::pitchNote1, 5.0f);
    const auto shift = makeShift();

    // Value 5 is set before the knob exists, so the tick must come from the value read at
    // construction rather than from a change notification.
    EXPECT_EQ (tickedTextsOf (shift->getIntervalMenu()), (std::vector<juce::String> { "-Perfect 5th" }));
}

TEST_F (PitchNoteSliderTest, ChoosingAnIntervalSetsTheKnobAndTheParameter)
{
    const auto shift = makeShift();
    const auto* perfectFifth = findItem (shift->getIntervalMenu(), "+Perfect 5th");
    ASSERT_NE (perfectFifth, nullptr);

    const auto action = perfectFifth->action;
    // The item's action is copied out and called directly. The loop then runs so that any updates
    // it queued settle before the checks.
    action();
    novu::test::runMessageLoop();

    // 21 is the index of "+Perfect 5th" in the name table, so the knob, the parameter and the
    // shown text must all agree on it.
    EXPECT_EQ (shift->slider->getValue(), 21.0);
    EXPECT_EQ (processor.valueOf (ParameterIDs::pitchNote1), 21.0f);
    EXPECT_EQ (shift->slider->getTextFromValue (21.0), getIntervalNames()[21]);
    EXPECT_EQ (tickedTextsOf (shift->getIntervalMenu()), (std::vector<juce::String> { "+Perfect 5th" }));
}

TEST_F (PitchNoteSliderTest, ChangeFromAnotherThreadIsTickedOnceTheMessageLoopRuns)
{
    const auto shift = makeShift();
    processor.set (ParameterIDs::pitchNote1, 13.0f);

    processor.setFromAnotherThread (ParameterIDs::pitchNote1, 24.0f);
    // Right after the off-thread set to 24, the tick still shows the old value 13 ("+0"). Only
    // after runMessageLoop does it move to "+minor 7th".
    EXPECT_EQ (tickedTextsOf (shift->getIntervalMenu()), (std::vector<juce::String> { "+0" }));

    novu::test::runMessageLoop();
    EXPECT_EQ (tickedTextsOf (shift->getIntervalMenu()), (std::vector<juce::String> { "+minor 7th" }));
}

TEST_F (PitchNoteSliderTest, ValueBoxCannotBeTypedInto)
{
    const auto shift = makeShift();

    EXPECT_FALSE (shift->slider->isTextBoxEditable());

    for (auto* child : shift->slider->getChildren())
    {
        if (auto* box = dynamic_cast<juce::Label*> (child))
        {
            EXPECT_FALSE (box->isEditable());
        }
    }
}

TEST_F (PitchNoteSliderTest, KnobIsARotaryBoundToTheInterval)
{
    const auto shift = makeShift();

    EXPECT_EQ (shift->slider->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (shift->slider->getMinimum(), 0.0);
    EXPECT_EQ (shift->slider->getMaximum(), 28.0);
    EXPECT_EQ (shift->nameLabel.getText(), "Shift I");
    EXPECT_TRUE (shift->isAttached());
}

TEST_F (PitchNoteSliderTest, DestroyedWithARebuildPendingIsSafe)
{
    // The closed knob lives in storage that is wiped once it is gone, so that a notification or
    // rebuild still reaching it crashes here instead of landing unnoticed in freed memory.
    alignas (PitchNoteSlider) unsigned char storage[sizeof (PitchNoteSlider)];
    auto* shift = new (storage) PitchNoteSlider (processor.parameters, ParameterIDs::pitchNote1, "Shift I");
    shift->setSize (100, 100);
    const auto survivor = makeShift();

    // The update to 3 is queued while both knobs exist. The first knob is then destroyed and
    // wiped, and the update to 4 and the loop run with only the survivor left.
    processor.setFromAnotherThread (ParameterIDs::pitchNote1, 3.0f);
    shift->~PitchNoteSlider();
    std::memset (storage, 0, sizeof (storage));

    processor.setFromAnotherThread (ParameterIDs::pitchNote1, 4.0f);
    novu::test::runMessageLoop();

    // The knob that is still open follows the last change.
    EXPECT_EQ (survivor->slider->getValue(), 4.0);
    EXPECT_EQ (tickedTextsOf (survivor->getIntervalMenu()), (std::vector<juce::String> { "-minor 6th" }));
}

TEST_F (PitchNoteSliderTest, BuiltAndClosedWhileAutomationMovesTheInterval)
{
    // A knob that listened to its parameter before it was fully built would be called by the
    // automation thread while its constructor still ran; the race detector's run reports that.
    std::unique_ptr<PitchNoteSlider> shift;

    {
        const auto automation = processor.keepMovingFromAnotherThread (ParameterIDs::pitchNote1);
        automation->waitForChanges (1);

        // TestWorkload::scale chooses between 200 and 20 rounds. Each assignment destroys the
        // previous knob while the automation thread is still moving the value.
        for (int i = 0; i < novu::test::TestWorkload::scale (200, 20); ++i)
            shift = makeShift();
    }

    // Once the automation stops, the knob and its tick come to rest on the last value.
    novu::test::runMessageLoop();
    // Compared as ints because the parameter is stepped; the long name at that index must be the
    // only ticked item.
    const auto last = (int) processor.valueOf (ParameterIDs::pitchNote1);
    EXPECT_EQ ((int) shift->slider->getValue(), last);
    EXPECT_EQ (tickedTextsOf (shift->getIntervalMenu()), (std::vector<juce::String> { PitchNoteSlider::getLongIntervalNames()[last] }));
}
