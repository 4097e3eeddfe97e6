// The main panel: its children, the parameter-driven refresh, the dry/wet lock, the layout at the
// editor's first-opening and smallest sizes, the label narrowing, the colours and the glows.

#include "MainComponent.h"
#include "NovuAudioProcessor.h"
#include "NovuLookAndFeel.h"
#include "ParameterIDs.h"
#include "support/ImageArtefacts.h"
#include "support/MessageLoop.h"
#include "support/PeerMouse.h"
#include "support/ScopedDataRoot.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
// Fixture for the main panel tests. Members are built in declaration order and destroyed in
// reverse, so the panel is destroyed before the processor it was built on, and the processor
// before the data root and the shared look.
struct MainComponentTest : ::testing::Test
{
    // Constructed before the processor and destroyed after it, so the processor is alive only
    // while this root exists.
    novu::test::ScopedDataRoot dataRoot;
    SharedNovuLookAndFeel lookAndFeel; // the default look while an editor is open
    NovuAudioProcessor processor;
    // Held by pointer so that makePanel can rebuild the panel after a test changes processor state
    // that the panel reads only at construction, such as lockedParameterIds.
    std::unique_ptr<MainComponent> panel;

    // Every test starts from a panel at the default size, with a refresh still pending.
    void SetUp() override { makePanel(); }

    // 1050 x 353 is the main panel's area inside a 1050 x 457 editor, whose header takes 68 px and
    // footer 36 px (68 + 353 + 36 = 457), as the editor layout test shows.
    void makePanel (int width = 1050, int height = 353)
    {
        // The old panel is destroyed first. Assigning make_unique directly would build the new
        // panel while the old one still listens to the same processor.
        panel.reset();
        // Construction reads the processor's current state. For example, the lock button's initial
        // toggle state comes from whether "wet" is in lockedParameterIds.
        panel = std::make_unique<MainComponent> (processor);
        panel->setSize (width, height);
    }

    // Takes a normalised value in 0..1. The panel never sees the change directly: the change only
    // marks a refresh as pending, and the next timerCallback applies it. The id must name an
    // existing parameter, or getParameter yields null.
    void setParameter (const juce::String& id, float normalisedValue)
    {
        processor.parameters.getParameter (id)->setValueNotifyingHost (normalisedValue);
    }

    // The shift knobs show their output level through the thumb's alpha. The alpha values follow
    // MainComponent::levelColour, so 26 means a level of zero or below.
    juce::uint8 thumbAlphaOf (const MainComponent::SliderControl& control) const
    {
        return control.slider->findColour (juce::Slider::thumbColourId).getAlpha();
    }

    /** Clicks the lock as the user does and lets the click message arrive. */
    void clickLock()
    {
        // The click is posted as a message, not handled at once. Without the message loop run
        // below, both the toggle state and lockedParameterIds would still be unchanged when the
        // test reads them.
        panel->dryWetLockButton->triggerClick();
        novu::test::runMessageLoop (20);
    }
};

// One row of a layout table. find is a captureless lambda turned into a plain function pointer, so
// the table can be a plain const array.
struct ExpectedBounds
{
    // Printed with a failing row to say which control was placed wrongly.
    const char* name;
    juce::Component* (*find) (MainComponent&);
    juce::Rectangle<int> bounds;
};
} // namespace

// Child index 0 is painted first, at the back. The switches and the lock come after every slider
// so they paint over the faders' name rows. The size and diffusion labels come last because they
// lie over the top of their sliders. Together that makes 27 children.
TEST_F (MainComponentTest, ChildrenInStackingOrder)
{
    auto& p = *panel;
    const std::vector<juce::Component*> expected {
        &p.preDelayFreeSlider, &p.preDelayNoteSlider, &p.shift1Slider, &p.shift2Slider, &p.shift3Slider,
        &p.shift1LevelSlider, &p.shift2LevelSlider, &p.shift3LevelSlider, &p.lowCutSlider, &p.highCutSlider,
        &p.widthSlider, &p.modSlider, &p.sizeSlider, &p.diffusionSlider, &p.wetSlider, &p.drySlider,
        &p.feedbackSlider, p.dryToggle.get(), p.wetToggle.get(), p.syncToggle.get(), p.freezeToggle.get(),
        p.reverseToggles[0].get(), p.reverseToggles[1].get(), p.reverseToggles[2].get(), p.dryWetLockButton.get(),
        &p.sizeLabel, &p.diffusionLabel
    };

    // ASSERT ends the test on a count mismatch, so the loop below never asks for a child index
    // that does not exist.
    ASSERT_EQ (p.getNumChildComponents(), (int) expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (p.getChildComponent ((int) i), expected[i]) << "child " << i;
}

// Checks each control's construction-time setup: label texts, custom properties read by the look,
// text box positions, rotary range and tooltips.
TEST_F (MainComponentTest, ControlsCarryTheirNamesPropertiesAndTooltips)
{
    auto& p = *panel;
    EXPECT_EQ (p.preDelayFreeSlider.nameLabel.getText(), "Pre-Delay");
    EXPECT_EQ (p.shift2Slider.nameLabel.getText(), "Shift II");
    EXPECT_EQ (p.shift3Slider.nameLabel.getText(), "Shift III");
    // The dry fader's name row carries no visible text because the dry switch is laid over that
    // whole row (see SwitchesFollowTheControlsTheyBelongTo).
    EXPECT_EQ (p.drySlider.nameLabel.getText(), "  ");
    EXPECT_EQ (p.shift1LevelSlider.nameLabel.getText(), " ");
    EXPECT_EQ (p.sizeLabel.getText(), "Size");
    EXPECT_EQ (p.diffusionLabel.getText(), "Diffusion");

    EXPECT_TRUE ((bool) p.preDelayNoteSlider.getProperties()["labelAbove"]);
    EXPECT_TRUE ((bool) p.wetSlider.getProperties()["labelAbove"]);
    // Only the first shift knob is marked centred; the third must not be.
    EXPECT_TRUE ((bool) p.shift1Slider.slider->getProperties()["centered"]);
    EXPECT_FALSE ((bool) p.shift3Slider.slider->getProperties()["centered"]);
    // The casts give the initializer list one element type, so the three shift controls can be
    // walked together.
    for (auto* control : { static_cast<MainComponent::SliderControl*> (&p.shift1Slider),
                           static_cast<MainComponent::SliderControl*> (&p.shift2Slider), &p.shift3Slider })
    {
        EXPECT_TRUE ((bool) control->slider->getProperties()["buttonSlider"]);
        // The flags start at the opposite of the expected values, so the checks fail if the getter
        // did not write them.
        bool self = true, children = false;
        control->slider->getInterceptsMouseClicks (self, children);
        // The shift knobs do not take clicks themselves but pass them to their children, which
        // handle the drag and click behaviour their tooltips describe.
        EXPECT_FALSE (self);
        EXPECT_TRUE (children);
    }

    EXPECT_EQ (p.shift1LevelSlider.slider->getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (p.sizeSlider.slider->getTextBoxPosition(), juce::Slider::TextBoxRight);
    // The angles are compared exactly as floats, so any change in how the rotary range is computed
    // fails here.
    EXPECT_EQ (p.feedbackSlider.slider->getRotaryParameters().startAngleRadians, 3.9444442f);
    EXPECT_EQ (p.feedbackSlider.slider->getRotaryParameters().endAngleRadians, 8.6219263f);
    EXPECT_TRUE (p.feedbackSlider.slider->getRotaryParameters().stopAtEnd);
    EXPECT_EQ (p.feedbackSlider.slider->getNumDecimalPlacesToDisplay(), 2);

    EXPECT_EQ (p.preDelayFreeSlider.slider->getTooltip(), "Pre-delay");
    EXPECT_EQ (p.shift1Slider.slider->getTooltip(),
               "Adjusts the pitch shift amount - **drag** verticaly or **click** for a menu");
    EXPECT_EQ (p.shift3LevelSlider.slider->getTooltip(), "Output level of the freq shifter");
    EXPECT_EQ (p.dryWetLockButton->getTooltip(), "Click to lock and unlock the dry and wet faders");
    EXPECT_EQ (p.freezeToggle->getButton().getTooltip(), "Freeze !");
    EXPECT_EQ (p.syncToggle->getButton().getTooltip(), "Synced Time");
    EXPECT_EQ (p.reverseToggles[2]->getButton().getTooltip(), "Reverse Disabled");
    EXPECT_EQ (p.dryToggle->getButton().getButtonText(), "Dry");
}

// Checks that each control's tooltip comes from that control, not from a neighbour. Each control
// is reached through its TooltipClient interface, as the tooltip window reaches it.
TEST_F (MainComponentTest, EveryControlShowsItsOwnTooltip)
{
    auto& p = *panel;

    // One row per control: its name for failure messages, the tooltip source, and the untranslated
    // text.
    struct Case
    {
        const char* control;
        juce::TooltipClient* client;
        const char* tooltip;
    };

    const Case controls[] = {
        { "preDelayFreeSlider", p.preDelayFreeSlider.slider.get(), "Pre-delay" },
        { "preDelayNoteSlider", p.preDelayNoteSlider.slider.get(), "Pre-delay" },
        { "feedbackSlider", p.feedbackSlider.slider.get(), "Adjusts the feedback gain" },
        { "shift1Slider", p.shift1Slider.slider.get(), "Adjusts the pitch shift amount - **drag** verticaly or **click** for a menu" },
        { "shift2Slider", p.shift2Slider.slider.get(), "Adjusts the pitch shift amount - **drag** verticaly or **click** for a menu" },
        { "shift3Slider", p.shift3Slider.slider.get(), "Adjusts the freq shift amount - **drag** verticaly or **click** to edit the value" },
        { "sizeSlider", p.sizeSlider.slider.get(), "Perceived size of the reverberation space" },
        { "diffusionSlider", p.diffusionSlider.slider.get(), "Granular/diffused aspect of the reverberation" },
        { "widthSlider", p.widthSlider.slider.get(), "Stereo Width" },
        { "modSlider", p.modSlider.slider.get(), "Modulation" },
        { "lowCutSlider", p.lowCutSlider.slider.get(), "Filter out the low frequencies" },
        { "highCutSlider", p.highCutSlider.slider.get(), "Filter out the high frequencies" },
        { "drySlider", p.drySlider.slider.get(), "Amount of dry signal in the output mix" },
        { "wetSlider", p.wetSlider.slider.get(), "Amount of wet signal in the output mix" },
        { "shift1LevelSlider", p.shift1LevelSlider.slider.get(), "Output level of the pitch shifter" },
        { "shift2LevelSlider", p.shift2LevelSlider.slider.get(), "Output level of the pitch shifter" },
        { "shift3LevelSlider", p.shift3LevelSlider.slider.get(), "Output level of the freq shifter" },
        { "dryWetLockButton", p.dryWetLockButton.get(), "Click to lock and unlock the dry and wet faders" },
    };

    // Every tooltip but the pre-delay faders' is shown through the installed translation; the
    // English one maps the texts to themselves, or, like "Stereo Width", to the key that differs
    // only in case ("Stereo width").
    for (const auto& c : controls)
    {
        // Worked example: for widthSlider, translated is true, so the expected text is
        // translate("Stereo Width"). For the two pre-delay faders the raw text is expected.
        const auto translated = juce::String (c.tooltip) != "Pre-delay";
        EXPECT_EQ (c.client->getTooltip(), translated ? juce::translate (c.tooltip) : juce::String (c.tooltip)) << c.control;
    }

    // Pins the case mapping described above to one concrete result, independent of translate().
    EXPECT_EQ (p.widthSlider.slider->getTooltip(), "Stereo width");

    // The switches tell what a click will do, so their tooltips follow their state.
    struct SwitchCase
    {
        const char* control;
        const juce::String& parameterID;
        const vl::pluginCore::PluginToggleControl& toggle;
        const char* tooltipWhileOff;
        const char* tooltipWhileOn;
    };

    // The dry and wet switches keep one tooltip in both states. The others name the action a click
    // would take from the current state.
    const SwitchCase switches[] = {
        { "dryToggle", ParameterIDs::dryEnabled, *p.dryToggle, "Enable or disable the dry signal", "Enable or disable the dry signal" },
        { "wetToggle", ParameterIDs::wetEnabled, *p.wetToggle, "Enable or disable the wet signal", "Enable or disable the wet signal" },
        { "syncToggle", ParameterIDs::predelaySyncOption, *p.syncToggle, "Synced Time", "Free Time" },
        { "freezeToggle", ParameterIDs::freeze, *p.freezeToggle, "Freeze !", "Unfreeze" },
        { "reverseToggles[0]", ParameterIDs::pitchShift1Reverse, *p.reverseToggles[0], "Reverse Disabled", "Reverse Enabled" },
        { "reverseToggles[1]", ParameterIDs::pitchShift2Reverse, *p.reverseToggles[1], "Reverse Disabled", "Reverse Enabled" },
        { "reverseToggles[2]", ParameterIDs::freqShiftReverse, *p.reverseToggles[2], "Reverse Disabled", "Reverse Enabled" },
    };

    for (const auto& c : switches)
    {
        SCOPED_TRACE (c.control);

        // Each switch is driven both ways through its parameter, in the order the host's
        // automation would use.
        for (const auto on : { false, true })
        {
            setParameter (c.parameterID, on ? 1.0f : 0.0f);
            // The button follows the parameter only after messages are delivered, so the loop is
            // run until the state matches. ASSERT leaves the whole test on a timeout instead of
            // checking a stale tooltip.
            ASSERT_TRUE (novu::test::runMessageLoopUntil ([&c, on] { return c.toggle.getButton().getToggleState() == on; }));
            EXPECT_EQ (c.toggle.getButton().getTooltip(), juce::translate (on ? c.tooltipWhileOn : c.tooltipWhileOff));
        }
    }
}

// A new panel starts with a refresh pending, so the first timer tick applies the processor's
// initial state. 244 and 226 are the alphas levelColour gives for levels 0.9 and 0.75, and 26 the
// one it gives for zero or below (see LevelColourAlphas).
TEST_F (MainComponentTest, FreshInstanceRefresh)
{
    EXPECT_TRUE (panel->isRefreshPending());
    // Called by hand instead of waiting for the timer, so the result does not depend on timing.
    panel->timerCallback();
    EXPECT_FALSE (panel->isRefreshPending());

    auto& p = *panel;
    EXPECT_TRUE (p.drySlider.isEnabled());
    EXPECT_TRUE (p.wetSlider.isEnabled());
    EXPECT_TRUE (p.feedbackSlider.isEnabled());
    EXPECT_TRUE (p.preDelayFreeSlider.isVisible());
    EXPECT_FALSE (p.preDelayNoteSlider.isVisible());
    EXPECT_EQ (thumbAlphaOf (p.shift1Slider), 244);
    EXPECT_EQ (thumbAlphaOf (p.shift2Slider), 226);
    EXPECT_EQ (thumbAlphaOf (p.shift3Slider), 26);
}

// A parameter change on a non-message thread only marks a refresh as pending. The widgets change
// at the next tick, on the thread that calls timerCallback.
TEST_F (MainComponentTest, FreezeAutomatedFromAnotherThreadDisablesFeedbackAtTheNextTick)
{
    panel->timerCallback();
    ASSERT_TRUE (panel->feedbackSlider.isEnabled());

    // join makes sure the write has finished before the pending flag is read.
    std::thread automation ([this] { setParameter (ParameterIDs::freeze, 1.0f); });
    automation.join();

    // No message loop runs between the write and this check, so the flag was set directly by the
    // change.
    EXPECT_TRUE (panel->isRefreshPending());
    panel->timerCallback();
    EXPECT_FALSE (panel->feedbackSlider.isEnabled());

    std::thread release ([this] { setParameter (ParameterIDs::freeze, 0.0f); });
    release.join();
    panel->timerCallback();
    EXPECT_TRUE (panel->feedbackSlider.isEnabled());
}

// Unlike the other tests, nothing calls timerCallback after the change. The panel's running timer
// must clear the pending flag by itself within the wait.
TEST_F (MainComponentTest, TheTimerRunsTheRefreshByItself)
{
    panel->timerCallback();
    setParameter (ParameterIDs::freeze, 1.0f);
    EXPECT_TRUE (novu::test::runMessageLoopUntil ([this] { return ! panel->isRefreshPending(); }));
    EXPECT_FALSE (panel->feedbackSlider.isEnabled());
}

// Three changes before one tick are all applied by that single tick, and the flag is clear
// afterwards. No tick is queued per change.
TEST_F (MainComponentTest, SeveralChangesBetweenTicksGiveOneRefresh)
{
    panel->timerCallback();
    setParameter (ParameterIDs::dryEnabled, 0.0f);
    setParameter (ParameterIDs::wetEnabled, 0.0f);
    // A shift level of zero shows as thumb alpha 26, the same as in the fresh-instance case for
    // shift III.
    setParameter (ParameterIDs::pitchShift1Gain, 0.0f);
    panel->timerCallback();
    EXPECT_FALSE (panel->isRefreshPending());

    EXPECT_FALSE (panel->drySlider.isEnabled());
    EXPECT_FALSE (panel->wetSlider.isEnabled());
    EXPECT_EQ (thumbAlphaOf (panel->shift1Slider), 26);
}

// Disabling the dry signal greys out the fader but keeps both the slider's value and the
// parameter's normalised value (0.3 within 1e-6). Re-enabling it therefore restores the old mix.
TEST_F (MainComponentTest, DisabledDryFaderKeepsItsValue)
{
    setParameter (ParameterIDs::dry, 0.3f);
    const auto before = panel->drySlider.slider->getValue();
    setParameter (ParameterIDs::dryEnabled, 0.0f);
    panel->timerCallback();

    EXPECT_FALSE (panel->drySlider.isEnabled());
    EXPECT_DOUBLE_EQ (panel->drySlider.slider->getValue(), before);
    EXPECT_NEAR (processor.parameters.getParameter (ParameterIDs::dry)->getValue(), 0.3f, 1.0e-6f);
}

// Sync swaps which pre-delay fader is visible. Both occupy the same bounds, so the swap changes
// visibility only and not the layout.
TEST_F (MainComponentTest, SyncSwapsThePreDelayFadersInPlace)
{
    setParameter (ParameterIDs::predelaySyncOption, 1.0f);
    panel->timerCallback();
    EXPECT_FALSE (panel->preDelayFreeSlider.isVisible());
    EXPECT_TRUE (panel->preDelayNoteSlider.isVisible());
    EXPECT_EQ (panel->preDelayNoteSlider.getBounds(), panel->preDelayFreeSlider.getBounds());

    setParameter (ParameterIDs::predelaySyncOption, 0.0f);
    panel->timerCallback();
    EXPECT_TRUE (panel->preDelayFreeSlider.isVisible());
    EXPECT_FALSE (panel->preDelayNoteSlider.isVisible());
}

// levelColour changes only the alpha. Levels at or below 0 give 26, levels at or above 1 are
// clamped to 255, and the smallest positive level already jumps to 140.
TEST_F (MainComponentTest, LevelColourAlphas)
{
    const struct
    {
        float level;
        int alpha;
    } cases[] = { { -1.0f, 26 }, { 0.0f, 26 }, { 0.0001f, 140 }, { 0.75f, 226 }, { 0.9f, 244 }, { 1.0f, 255 }, { 2.0f, 255 } };

    for (const auto& c : cases)
    {
        const auto colour = MainComponent::levelColour (juce::Colours::orange, c.level);
        EXPECT_EQ ((int) colour.getAlpha(), c.alpha) << "level " << c.level;
        // Restoring full alpha gives back the input colour, so the red, green and blue parts are
        // never changed.
        EXPECT_EQ (colour.withAlpha ((juce::uint8) 255), juce::Colours::orange);
    }
}

// Clears the list and rebuilds the panel so the lock starts off. Locking appends the four ids in
// the order wet, dry, wetEnabled, dryEnabled and darkens both fader thumbs by 0.6. Unlocking
// removes those four ids and keeps any other id, such as "size", that was added meanwhile.
TEST_F (MainComponentTest, LockAddsAndRemovesTheFourDryWetIds)
{
    processor.lockedParameterIds.clear();
    makePanel();
    panel->timerCallback();
    // Read after a refresh with the lock off, as the baseline thumb colour that the locked faders
    // darken.
    const auto normalThumb = panel->getLookAndFeel().findColour (juce::Slider::thumbColourId);
    ASSERT_FALSE (panel->dryWetLockButton->getToggleState());

    clickLock();
    EXPECT_TRUE (panel->dryWetLockButton->getToggleState());
    EXPECT_EQ (processor.lockedParameterIds, juce::StringArray ({ "wet", "dry", "wetEnabled", "dryEnabled" }));
    // The thumb colours change only when the refresh runs, not when the click lands.
    panel->timerCallback();
    EXPECT_EQ (panel->drySlider.slider->findColour (juce::Slider::thumbColourId), normalThumb.darker (0.6f));
    EXPECT_EQ (panel->wetSlider.slider->findColour (juce::Slider::thumbColourId), normalThumb.darker (0.6f));

    processor.lockedParameterIds.add ("size");
    clickLock();
    EXPECT_FALSE (panel->dryWetLockButton->getToggleState());
    EXPECT_EQ (processor.lockedParameterIds, juce::StringArray ({ "size" }));
    panel->timerCallback();
    EXPECT_EQ (panel->drySlider.slider->findColour (juce::Slider::thumbColourId), normalThumb);
}

// Locking appends only the ids not yet present, so an earlier "dry" stays first. Worked example:
// {"dry"} becomes {"dry", "wet", "wetEnabled", "dryEnabled"}. The button's initial state depends
// only on "wet", matched with case: "dry" alone or "Wet" leaves it off.
TEST_F (MainComponentTest, LockStartsFromWetAndLeavesAnEarlierDryInPlace)
{
    processor.lockedParameterIds = juce::StringArray ({ "dry" });
    makePanel();
    EXPECT_FALSE (panel->dryWetLockButton->getToggleState());

    clickLock();
    EXPECT_EQ (processor.lockedParameterIds, juce::StringArray ({ "dry", "wet", "wetEnabled", "dryEnabled" }));

    processor.lockedParameterIds = juce::StringArray ({ "Wet" }); // letter case counts
    makePanel();
    EXPECT_FALSE (panel->dryWetLockButton->getToggleState());

    processor.lockedParameterIds = juce::StringArray ({ "wet" });
    makePanel();
    EXPECT_TRUE (panel->dryWetLockButton->getToggleState());
}

// Unlocking removes every copy of each of the four ids, including the duplicate "wet", and keeps
// other ids in their order.
TEST_F (MainComponentTest, UnlockingRemovesEveryCopy)
{
    processor.lockedParameterIds = juce::StringArray ({ "wet", "dry", "wet", "feedback", "dryEnabled" });
    panel->setDryWetLocked (false);
    EXPECT_EQ (processor.lockedParameterIds, juce::StringArray ({ "feedback" }));
}

// Bounds at 1050 x 353. The shift knobs step 157 px (308, 465, 622), so they abut. Each level
// fader starts 20 px before its knob's right edge, for example 308 + 157 - 20 = 445. Wet starts 10
// px after dry ends (814 + 105 + 10 = 929). The two pre-delay faders share one box.
TEST_F (MainComponentTest, LayoutOfTheFirstOpeningPanel)
{
    const ExpectedBounds table[] = {
        { "dry", [] (MainComponent& p) -> juce::Component* { return &p.drySlider; }, { 814, 17, 105, 319 } },
        { "wet", [] (MainComponent& p) -> juce::Component* { return &p.wetSlider; }, { 929, 17, 105, 319 } },
        { "preDelayFree", [] (MainComponent& p) -> juce::Component* { return &p.preDelayFreeSlider; }, { 26, 17, 105, 319 } },
        { "preDelayNote", [] (MainComponent& p) -> juce::Component* { return &p.preDelayNoteSlider; }, { 26, 17, 105, 319 } },
        { "feedback", [] (MainComponent& p) -> juce::Component* { return &p.feedbackSlider; }, { 188, 39, 100, 157 } },
        { "shift1", [] (MainComponent& p) -> juce::Component* { return &p.shift1Slider; }, { 308, 39, 157, 157 } },
        { "shift2", [] (MainComponent& p) -> juce::Component* { return &p.shift2Slider; }, { 465, 39, 157, 157 } },
        { "shift3", [] (MainComponent& p) -> juce::Component* { return &p.shift3Slider; }, { 622, 39, 157, 157 } },
        { "level1", [] (MainComponent& p) -> juce::Component* { return &p.shift1LevelSlider; }, { 445, 42, 26, 148 } },
        { "level2", [] (MainComponent& p) -> juce::Component* { return &p.shift2LevelSlider; }, { 602, 42, 26, 148 } },
        { "level3", [] (MainComponent& p) -> juce::Component* { return &p.shift3LevelSlider; }, { 759, 42, 26, 148 } },
        { "size", [] (MainComponent& p) -> juce::Component* { return &p.sizeSlider; }, { 157, 207, 189, 40 } },
        { "diffusion", [] (MainComponent& p) -> juce::Component* { return &p.diffusionSlider; }, { 157, 267, 189, 40 } },
        { "mod", [] (MainComponent& p) -> juce::Component* { return &p.modSlider; }, { 380, 207, 88, 135 } },
        { "width", [] (MainComponent& p) -> juce::Component* { return &p.widthSlider; }, { 485, 207, 88, 135 } },
        { "lowCut", [] (MainComponent& p) -> juce::Component* { return &p.lowCutSlider; }, { 590, 207, 88, 135 } },
        { "highCut", [] (MainComponent& p) -> juce::Component* { return &p.highCutSlider; }, { 695, 207, 88, 135 } },
    };

    // Each row's function pointer picks its control out of the panel under test.
    for (const auto& row : table)
        EXPECT_EQ (row.find (*panel)->getBounds(), row.bounds) << row.name;
}

// The switches are placed relative to their controls, not at fixed coordinates, so these checks
// derive each expected box from the control it belongs to.
TEST_F (MainComponentTest, SwitchesFollowTheControlsTheyBelongTo)
{
    auto& p = *panel;

    // The dry and wet switches fill their faders' name rows, less 12 % of the row at top and bottom.
    for (auto [toggle, fader] : { std::pair { p.dryToggle.get(), &p.drySlider }, std::pair { p.wetToggle.get(), &p.wetSlider } })
    {
        // Child bounds are relative to the fader, so the fader's position is added to get panel
        // coordinates.
        const auto row = fader->nameLabel.getBounds() + fader->getPosition();
        // Worked example: for a 30 px row, 30 * 0.12 = 3.6, truncated to 3, gives a switch 24 px
        // high starting 3 px below the row's top.
        const auto inset = (int) ((float) row.getHeight() * 0.12f);
        EXPECT_EQ (toggle->getBounds(), juce::Rectangle<int> (row.getX(), row.getY() + inset, row.getWidth(), row.getHeight() - 2 * inset));
    }

    // The lock straddles the wet switch's left edge: 80 % of it to the left.
    const auto lock = p.dryWetLockButton->getBounds();
    // Worked example: for a 100 px wide wet switch, the lock is (int) 30.0 = 30 px wide and starts
    // (int) 24.0 = 24 px left of the switch. The remaining 6 px overlap the switch.
    EXPECT_EQ (lock.getWidth(), (int) ((float) p.wetToggle->getWidth() * 0.3f));
    EXPECT_EQ (lock.getX(), p.wetToggle->getX() - (int) ((float) lock.getWidth() * 0.8f));
    EXPECT_EQ (lock.getY(), p.wetToggle->getY());

    // Freeze: a square left of the feedback knob, vertically centred on it.
    const auto freeze = p.freezeToggle->getBounds();
    // The freeze side is twice the feedback name row's height, and its right edge touches the
    // feedback fader's left edge.
    EXPECT_EQ (freeze.getWidth(), 2 * p.feedbackSlider.nameLabel.getHeight());
    EXPECT_EQ (freeze.getHeight(), freeze.getWidth());
    EXPECT_EQ (freeze.getRight(), p.feedbackSlider.getX());
    const auto knob = p.feedbackSlider.slider->getBounds() + p.feedbackSlider.getPosition();
    // Integer centres of boxes with odd and even heights can differ by one pixel, hence the
    // tolerance of 1.
    EXPECT_NEAR (freeze.getCentreY(), knob.getCentreY(), 1);

    // Reverse switches: one above each shift name, the same step apart as the knobs.
    const auto step = p.shift2Slider.getX() - p.shift1Slider.getX();
    EXPECT_EQ (p.reverseToggles[1]->getBounds(), p.reverseToggles[0]->getBounds().translated (step, 0));
    EXPECT_EQ (p.reverseToggles[2]->getBounds(), p.reverseToggles[0]->getBounds().translated (2 * step, 0));
    const auto name = p.shift1Slider.nameLabel.getBounds() + p.shift1Slider.getPosition();
    EXPECT_EQ (p.reverseToggles[0]->getBounds().getCentreX(), name.getCentreX());
    // The switch ends above the bottom of the name it belongs to.
    EXPECT_LT (p.reverseToggles[0]->getBottom(), name.getBottom());

    // Sync: a square centred under the pre-delay value box, inside the fader's control.
    const auto sync = p.syncToggle->getBounds();
    EXPECT_EQ (sync.getWidth(), sync.getHeight());
    EXPECT_GT (sync.getWidth(), 0);
    EXPECT_NEAR (sync.getCentreX(), p.preDelayFreeSlider.getBounds().getCentreX(), 1);
    // Its centre lies on the lower edge of the fader's value box.
    const auto box = p.preDelayFreeSlider.slider->getLookAndFeel().getSliderLayout (*p.preDelayFreeSlider.slider).textBoxBounds
                   + p.preDelayFreeSlider.slider->getPosition() + p.preDelayFreeSlider.getPosition();
    EXPECT_NEAR (sync.getCentreY(), box.getBottom(), 1);
    // Worked example: a 20 px high value box gives a 10 px square switch.
    EXPECT_EQ (sync.getWidth(), box.getHeight() / 2);

    // The labels lie over the top of their sliders.
    const auto lh = p.feedbackSlider.nameLabel.getHeight();
    EXPECT_EQ (p.sizeLabel.getBounds(), juce::Rectangle<int> (157, 207 - lh / 5, 189, lh));
    EXPECT_EQ (p.diffusionLabel.getBounds(), juce::Rectangle<int> (157, 267 - lh / 5, 189, lh));
}

// Covers the main panel at the editor's smallest size (460 x 154), empty and tiny panels, thin
// strips and a very large size. Only non-negative child sizes are required, not a sensible layout.
TEST_F (MainComponentTest, NoChildGetsANegativeSizeAtAnyPanelSize)
{
    for (auto [w, h] : { std::pair { 460, 154 }, std::pair { 0, 0 }, std::pair { 3, 2 }, std::pair { 40, 400 },
                         std::pair { 900, 12 }, std::pair { 10000, 4348 } })
    {
        panel->setSize (w, h);
        for (auto* child : panel->getChildren())
        {
            EXPECT_GE (child->getWidth(), 0) << w << " x " << h;
            EXPECT_GE (child->getHeight(), 0) << w << " x " << h;
        }
    }
}

// Colours come from the look only when it is a NovuLookAndFeel. Under a plain JUCE look the panel
// falls back to a fixed grey and the labels get no background colour. Under the product look, the
// panel and several children take its baseColour.
TEST_F (MainComponentTest, ColoursComeFromTheProductLookAndFeelOnly)
{
    EXPECT_EQ (panel->getPanelColour(), juce::Colour (0xff555555));

    juce::LookAndFeel_V4 plain;
    panel->setLookAndFeel (&plain);
    EXPECT_EQ (panel->getPanelColour(), juce::Colour (0xff555555));
    EXPECT_FALSE (panel->sizeLabel.isColourSpecified (juce::Label::backgroundColourId));

    NovuLookAndFeel novu;
    panel->setLookAndFeel (&novu);
    EXPECT_EQ (panel->getPanelColour(), novu.baseColour);
    EXPECT_EQ (panel->sizeLabel.findColour (juce::Label::backgroundColourId), novu.baseColour);
    EXPECT_EQ (panel->diffusionLabel.findColour (juce::Label::backgroundColourId), novu.baseColour);
    EXPECT_EQ (panel->preDelayNoteSlider.findColour (juce::Slider::backgroundColourId), novu.baseColour);
    EXPECT_EQ (panel->shift2Slider.slider->findColour (juce::Slider::textBoxTextColourId), novu.baseColour);
    EXPECT_EQ (panel->shift3Slider.slider->findColour (juce::Slider::textBoxHighlightColourId), novu.baseColour);

    juce::Image image (juce::Image::ARGB, 50, 50, true);
    juce::Graphics g (image);
    // paint fills the panel with its colour, so the 50 x 50 image's centre shows baseColour.
    panel->paint (g);
    EXPECT_EQ (image.getPixelAt (25, 25), novu.baseColour);

    // The two local looks are destroyed at the end of this test while the fixture's panel lives
    // on, so the panel must stop pointing at them first.
    panel->setLookAndFeel (nullptr);
}

// paintOverChildren draws a glow only over the freeze and sync switches, and only while they are
// on. With both off the overlay draws nothing.
TEST_F (MainComponentTest, GlowsOverTheFreezeAndSyncSwitchesWhileOn)
{
    // The image starts fully transparent, so any pixel with alpha above 0 was drawn by the
    // overlay.
    auto overlay = [this] {
        juce::Image image (juce::Image::ARGB, panel->getWidth(), panel->getHeight(), true);
        juce::Graphics g (image);
        panel->paintOverChildren (g);
        return image;
    };
    auto countDrawn = [] (const juce::Image& image, juce::Rectangle<int> area) {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        return count;
    };
    const auto whole = panel->getLocalBounds();

    EXPECT_EQ (countDrawn (overlay(), whole), 0);

    // Sets the button state directly, without a parameter or notification, so only the overlay's
    // reading of the button state is tested.
    panel->freezeToggle->getButton().setToggleState (true, juce::dontSendNotification);
    {
        const auto image = overlay();
        const auto freeze = panel->freezeToggle->getBounds();
        // Every drawn pixel lies inside the freeze switch, and at least one is drawn. The centre
        // is faint (alpha near 26) and the corner is left empty.
        EXPECT_EQ (countDrawn (image, whole), countDrawn (image, freeze));
        EXPECT_GT (countDrawn (image, freeze), 0);
        EXPECT_NEAR (image.getPixelAt (freeze.getCentreX(), freeze.getCentreY()).getAlpha(), 26, 2);
        EXPECT_EQ (image.getPixelAt (freeze.getX(), freeze.getY()).getAlpha(), 0); // a circle, not a square
    }

    panel->freezeToggle->getButton().setToggleState (false, juce::dontSendNotification);
    panel->syncToggle->getButton().setToggleState (true, juce::dontSendNotification);
    {
        const auto image = overlay();
        const auto sync = panel->syncToggle->getBounds();
        // Worked example: a 20 px wide switch is narrowed by ceil(3.0) = 3 px on each side to 14
        // px. Widened by one pixel per side for rounding, the allowed band is 16 px across the
        // switch's full height.
        const auto narrowed = sync.reduced ((int) std::ceil (0.15f * (float) sync.getWidth()), 0);
        EXPECT_GT (countDrawn (image, sync), 0);
        EXPECT_EQ (countDrawn (image, whole), countDrawn (image, narrowed.expanded (1, 0)));
        // The sync glow is fainter than the freeze glow: about 13 at the centre against 26.
        EXPECT_NEAR (image.getPixelAt (sync.getCentreX(), sync.getCentreY()).getAlpha(), 13, 2);
    }
}

// Hovering the size slider narrows its label to 70 % of the slider width. Worked example: 189 px
// gives (int) 132.3 = 132 px. The diffusion label keeps its width, and moving away restores the
// size label.
TEST_F (MainComponentTest, SizeLabelNarrowsWhileTheMouseIsOverItsSlider)
{
    // The pointer moves through the window's peer, so the panel goes on the desktop.
    panel->setTopLeftPosition (0, 0);
    panel->addToDesktop (0);
    panel->setVisible (true);
    novu::test::PeerMouse mouse (*panel);
    // Taken before any hover, as the full width against which the narrowed label is measured.
    const auto fullWidth = panel->sizeSlider.getWidth();

    // The slider's lower edge: below the label that lies over it, left of its value box.
    const auto slider = panel->getLocalArea (&panel->sizeSlider, panel->sizeSlider.slider->getBounds());
    // If a layout change moved the label down over the target point, the pointer would hit the
    // label instead, and the test stops.
    ASSERT_LT (panel->sizeLabel.getBottom(), slider.getBottom() - 3);
    // Three pixels above the slider's lower edge and a quarter of the way in, so the point is left
    // of the value box at the right.
    mouse.moveTo ({ (float) (slider.getX() + slider.getWidth() / 4), (float) (slider.getBottom() - 3) });

    // ASSERT, because the width checks mean nothing if the hover did not register.
    ASSERT_TRUE (panel->sizeSlider.isMouseOverOrDragging (true));
    EXPECT_EQ (panel->sizeLabel.getWidth(), (int) ((float) fullWidth * 0.7f));
    EXPECT_EQ (panel->diffusionLabel.getWidth(), fullWidth);

    // The high cut fader is far from both labels, so hovering there leaves no slider of theirs
    // under the pointer.
    mouse.moveTo (panel->highCutSlider.getBounds().getCentre().toFloat());
    EXPECT_EQ (panel->sizeLabel.getWidth(), fullWidth);

    // Taken off the desktop before the fixture destroys it, so the panel has no window when it
    // goes.
    panel->removeFromDesktop();
}

// Renders the whole panel after the look's colours have been applied and one refresh has run, then
// checks that each control draws something visible against the panel colour.
TEST_F (MainComponentTest, SnapshotShowsEveryControlWhereTheLayoutPutsIt)
{
    // Pushes the look's colours into the panel and its children before the refresh and the
    // snapshot.
    panel->sendLookAndFeelChange();
    panel->timerCallback();
    const auto image = panel->createComponentSnapshot (panel->getLocalBounds(), true, 1.0f);
    novu::test::saveImageArtefact (image, "main-panel-1050x353");

    // Outside the controls only the panel colour shows; inside each control something is drawn.
    const auto background = panel->getPanelColour();
    // (2, 2) and (width - 3, height - 3) lie outside every control in the layout, so only the
    // panel colour should show there.
    EXPECT_TRUE (novu::test::coloursNear (image.getPixelAt (2, 2), background));
    EXPECT_TRUE (novu::test::coloursNear (image.getPixelAt (panel->getWidth() - 3, panel->getHeight() - 3), background));

    // Counts the pixels in an area that are not near the panel colour, using the helper's
    // tolerance of 6.
    auto differsFromBackground = [&] (juce::Rectangle<int> area) {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += novu::test::coloursNear (image.getPixelAt (x, y), background, 6) ? 0 : 1;
        return count;
    };

    auto& p = *panel;
    for (auto* control : std::initializer_list<juce::Component*> { &p.preDelayFreeSlider, &p.feedbackSlider, &p.shift1Slider,
                                                                   &p.shift2Slider, &p.shift3Slider, &p.shift1LevelSlider,
                                                                   &p.sizeSlider, &p.diffusionSlider, &p.modSlider,
                                                                   &p.widthSlider, &p.lowCutSlider, &p.highCutSlider,
                                                                   &p.drySlider, &p.wetSlider, p.freezeToggle.get(),
                                                                   p.syncToggle.get(), p.reverseToggles[0].get(),
                                                                   p.dryWetLockButton.get(), p.dryToggle.get() })
        EXPECT_GT (differsFromBackground (control->getBounds()), control->getWidth() * control->getHeight() / 50)
            << control->getName() << " " << control->getBounds().toString();
}
