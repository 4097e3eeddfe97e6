/*
 * Lays out and wires Novu's main panel: slider controls and switches attached to the processor's
 * parameters, and a dry/wet lock kept in the processor's list of locked IDs. Parameter listeners
 * only raise an atomic flag. A timer clears that flag and refreshes the enabled states, the thumb
 * colours and which pre-delay fader is shown. colourChanged takes the colours from
 * NovuLookAndFeel, resized places everything in proportions of the panel, and paintOverChildren
 * draws glows over the freeze and sync switches while they are on.
 */
#include "MainComponent.h"
#include "LayoutMaths.h"
#include "NovuLookAndFeel.h"
#include "ParameterIDs.h"

namespace
{
// Knob travel: from 226° to 494°, 12 o'clock being 0 and angles running clockwise.
constexpr float rotaryStartAngle = 3.9444442f;
constexpr float rotaryEndAngle = 8.6219263f;
// These are the pixels of drag for the full range, handed to setMouseDragSensitivity.
constexpr int fullRangeDragPixels = 125;
constexpr int hoverFadeMs = 160;
constexpr int sliderDecimalPlaces = 2;

constexpr float offIconBrightening = 0.2f;
constexpr float onIconDarkening = 0.08f;
constexpr float lockedThumbDarkening = 0.6f;

// At a level of 0 a shift knob's thumb is nearly transparent. Above 0 its alpha rises from
// levelAlphaFloor and reaches 1 at full level (see levelColour).
constexpr float zeroLevelAlpha = 0.1f;
constexpr float levelAlphaFloor = 0.55f;
constexpr float levelAlphaRange = 0.45f;

constexpr float glowDarkening = 0.2f;
// These are used only by paintOverChildren. The sync glow's ellipse is narrowed on each side by
// syncGlowNarrowing of the switch's width.
constexpr float freezeGlowAlpha = 0.1f;
constexpr float syncGlowAlpha = 0.05f;
constexpr float syncGlowNarrowing = 0.15f;

// Panel layout, as proportions of the panel or of earlier measures.
constexpr float topMarginProportion = 0.05f;   // of the height
constexpr float faderWidthProportion = 0.1f;   // of the width
// resized truncates this product: a fader width of 80 gives a right column of 200.
constexpr double rightColumnFaderWidths = 2.5; // in fader widths
constexpr float faderInsetProportion = 0.25f;  // of a fader width
constexpr float faderGapProportion = 0.1f;     // of a fader width
constexpr float leftColumnFaderWidths = 1.5f;
constexpr float switchInsetProportion = 0.12f;     // of the name row's height
constexpr float lockWidthProportion = 0.3f;        // of the wet switch's width
constexpr float lockOverlapProportion = 0.8f;      // of the lock's width
constexpr float syncSwitchProportion = 0.5f;       // of the value box's height
constexpr float upperRowProportion = 0.6f;         // of the working height
constexpr float knobSizeProportion = 0.25f;        // of the working width
constexpr float reverseSwitchProportion = 0.7f;    // of the name row's height
constexpr float reverseSwitchLift = 1.3f;          // in switch sizes
constexpr float levelFaderShortening = 0.06f;      // of the knob size
constexpr float sizeColumnProportion = 0.3f;       // of the working width
constexpr float sizeSliderHeightProportion = 0.3f; // of the lower row's height
constexpr float knobStripProportion = 0.2f;        // of the width right of the size column
constexpr float knobStripGapDivisor = 5.0f;
constexpr float narrowedLabelProportion = 0.7f; // of the slider's width

constexpr const char* preDelayName = "Pre-Delay";

// Clamps negative sizes to 0, which a small panel produces once an inset is larger than a row.
juce::Rectangle<int> withNonNegativeSize (int x, int y, int w, int h)
{
    return { x, y, juce::jmax (0, w), juce::jmax (0, h) };
}
} // namespace

//==============================================================================
MainComponent::MainComponent (vl::pluginCore::PluginProcessor& processorToUse)
    : processor (processorToUse),
      preDelayFreeSlider (processor.parameters, ParameterIDs::predelayFreeTime, juce::Slider::LinearVertical, preDelayName),
      preDelayNoteSlider (processor.parameters, ParameterIDs::predelayNoteTime, juce::Slider::LinearVertical, preDelayName),
      feedbackSlider (processor.parameters, ParameterIDs::feedback, juce::Slider::RotaryVerticalDrag, "Feedback"),
      shift1Slider (processor.parameters, ParameterIDs::pitchNote1, "Shift I"),
      shift2Slider (processor.parameters, ParameterIDs::pitchNote2, "Shift II"),
      shift3Slider (processor.parameters, ParameterIDs::freqShiftFreq, juce::Slider::RotaryVerticalDrag, "Shift III"),
      // A name of spaces keeps the control's name row without showing any text in it.
      shift1LevelSlider (processor.parameters, ParameterIDs::pitchShift1Gain, juce::Slider::LinearVertical, " "),
      shift2LevelSlider (processor.parameters, ParameterIDs::pitchShift2Gain, juce::Slider::LinearVertical, " "),
      shift3LevelSlider (processor.parameters, ParameterIDs::freqShiftGain, juce::Slider::LinearVertical, " "),
      sizeLabel ({}, "Size"),
      diffusionLabel ({}, "Diffusion"),
      sizeSlider (processor.parameters, ParameterIDs::size, juce::Slider::LinearHorizontal, {}),
      diffusionSlider (processor.parameters, ParameterIDs::diffusion, juce::Slider::LinearHorizontal, {}),
      widthSlider (processor.parameters, ParameterIDs::width, juce::Slider::RotaryVerticalDrag, "Width"),
      modSlider (processor.parameters, ParameterIDs::mod, juce::Slider::RotaryVerticalDrag, "Mod"),
      lowCutSlider (processor.parameters, ParameterIDs::lowCut, juce::Slider::RotaryVerticalDrag, "Low Cut"),
      highCutSlider (processor.parameters, ParameterIDs::hiCut, juce::Slider::RotaryVerticalDrag, "High Cut"),
      // The dry and wet switches sit in these name rows.
      drySlider (processor.parameters, ParameterIDs::dry, juce::Slider::LinearVertical, "  "),
      wetSlider (processor.parameters, ParameterIDs::wet, juce::Slider::LinearVertical, "  ")
{
    // Index i here is the index later passed to getWatchedValue, so this order has to match
    // dryEnabledParameter, wetEnabledParameter and the other indices. A null entry is skipped by
    // the listener loops and reads as 0.
    const juce::String watchedIds[numWatchedParameters] = {
        ParameterIDs::dryEnabled, ParameterIDs::wetEnabled, ParameterIDs::freeze, ParameterIDs::predelaySyncOption,
        ParameterIDs::pitchShift1Gain, ParameterIDs::pitchShift2Gain, ParameterIDs::freqShiftGain
    };
    for (int i = 0; i < numWatchedParameters; ++i)
        watchedParameters[(size_t) i] = processor.parameters.getParameter (watchedIds[i]);

    preDelayFreeSlider.getProperties().set ("labelAbove", true);
    preDelayNoteSlider.getProperties().set ("labelAbove", true);
    shift1Slider.slider->getProperties().set ("centered", true);
    shift2Slider.slider->getProperties().set ("centered", true);
    drySlider.getProperties().set ("labelAbove", true);
    wetSlider.getProperties().set ("labelAbove", true);

    for (auto* control : { &preDelayFreeSlider, &preDelayNoteSlider,
                           static_cast<SliderControl*> (&shift1Slider), static_cast<SliderControl*> (&shift2Slider),
                           &shift3Slider, &shift1LevelSlider, &shift2LevelSlider, &shift3LevelSlider,
                           &lowCutSlider, &highCutSlider, &widthSlider, &modSlider, &sizeSlider, &diffusionSlider,
                           &wetSlider, &drySlider, &feedbackSlider })
    {
        // Every control names one of the product's own parameters.
        jassert (control->isAttached());
        // Each inner slider gets the shared rotary travel, drag sensitivity, decimal places and
        // hover fades before the control is shown.
        setUpSliderControl (*control->slider);
        addAndMakeVisible (*control);
    }

    // This must run after the sliders are set up, because it reads feedbackSlider's track colour.
    // The lock button it makes is then used by setTooltips and by every refresh.
    createButtons();

    // The shift knobs are drawn as buttons: only their value box takes clicks.
    for (auto* control : { &shift3Slider, static_cast<SliderControl*> (&shift1Slider), static_cast<SliderControl*> (&shift2Slider) })
    {
        control->slider->getProperties().set ("buttonSlider", true);
        control->slider->setInterceptsMouseClicks (false, true);
    }

    // The level faders show no value box; size and diffusion put theirs on the right.
    for (auto* control : { &shift1LevelSlider, &shift2LevelSlider, &shift3LevelSlider })
        control->slider->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    for (auto* control : { &sizeSlider, &diffusionSlider })
        control->slider->setTextBoxStyle (juce::Slider::TextBoxRight, false, 0, 0);

    // Hovering these sliders narrows their labels, which lie over them (see mouseEnter).
    sizeSlider.addMouseListener (this, true);
    // Nested children are included, as for size, so the events that mouseEnter and mouseExit test
    // arrive from the inner slider, which is their eventComponent.
    diffusionSlider.addMouseListener (this, true);

    addAndMakeVisible (sizeLabel);
    addAndMakeVisible (diffusionLabel);

    setTooltips();

    for (auto* parameter : watchedParameters)
        if (parameter != nullptr)
            parameter->addListener (this);

    // The timer runs refresh only on ticks after a parameter change or a lock click has raised the
    // flag.
    startTimer (refreshIntervalMs);
}

MainComponent::~MainComponent()
{
    // The parameters are held by the processor, not by this panel, so the listeners must be
    // removed or they would call into a destroyed panel.
    for (auto* parameter : watchedParameters)
        if (parameter != nullptr)
            parameter->removeListener (this);

    stopTimer();
    sizeSlider.removeMouseListener (this);
    diffusionSlider.removeMouseListener (this);
}

//==============================================================================
void MainComponent::setUpSliderControl (juce::Slider& slider)
{
    slider.setNumDecimalPlacesToDisplay (sliderDecimalPlaces);
    // true makes the knob stop at the ends of its travel instead of wrapping past them.
    slider.setRotaryParameters (rotaryStartAngle, rotaryEndAngle, true);
    slider.setMouseDragSensitivity (fullRangeDragPixels);
    slider.setRepaintsOnMouseActivity (true);

    // Only sliders that are also GenericComponentAnimator get hover animation. Every event kind
    // from mouseEntered up to numEventKinds gets the same hoverFadeMs.
    if (auto* animated = dynamic_cast<vl::pluginCore::GenericComponentAnimator*> (&slider))
    {
        animated->animator.attachTo (&slider);
        for (int kind = vl::pluginCore::ComponentMouseAnimator::mouseEntered;
             kind < vl::pluginCore::ComponentMouseAnimator::numEventKinds; ++kind)
            animated->animator.setEventDuration (kind, hoverFadeMs);
    }
}

void MainComponent::createButtons()
{
    auto& state = processor.parameters;

    // Off, the icons take the feedback knob's track colour, fixed from here on. On, the body
    // takes the accent colour, which is also the knob's thumb colour: the icon is then drawn in
    // the colour of a text on an on button, or it would vanish into its body.
    const auto track = feedbackSlider.findColour (juce::Slider::trackColourId);
    const auto onIcon = findColour (juce::TextButton::textColourOnId);

    // Each call makes a new button. That lets the three reverse switches each own a button built
    // from the same path.
    auto makeIconButton = [&] (const juce::Path& icon) {
        auto button = std::make_unique<IconButton> (juce::String(), juce::DrawableButton::ImageOnButtonBackground);
        vl::pluginCore::setDrawableButtonImages (*button, icon, track, icon, onIcon,
                                                 track.brighter (offIconBrightening), onIcon.darker (onIconDarkening));
        return button;
    };

    // Moves the created control into its member slot; anything held there before is destroyed.
    auto addToggle = [this] (std::unique_ptr<ToggleControl>& toggle, std::unique_ptr<ToggleControl> created) {
        // Every switch names one of the product's own parameters.
        jassert (created->isAttached());
        toggle = std::move (created);
        addAndMakeVisible (*toggle);
    };

    addToggle (dryToggle, std::make_unique<ToggleControl> (state, ParameterIDs::dryEnabled, "Dry",
                                                           TRANS ("Enable or disable the dry signal"),
                                                           TRANS ("Enable or disable the dry signal")));
    addToggle (wetToggle, std::make_unique<ToggleControl> (state, ParameterIDs::wetEnabled, "Wet",
                                                           TRANS ("Enable or disable the wet signal"),
                                                           TRANS ("Enable or disable the wet signal")));

    addToggle (syncToggle, std::make_unique<ToggleControl> (state, ParameterIDs::predelaySyncOption,
                                                            makeIconButton (vl::pluginCore::getNotePath()),
                                                            TRANS ("Synced Time"), TRANS ("Free Time")));
    addToggle (freezeToggle, std::make_unique<ToggleControl> (state, ParameterIDs::freeze,
                                                              makeIconButton (NovuLookAndFeel::getFreezeIconPath()),
                                                              TRANS ("Freeze !"), TRANS ("Unfreeze")));

    const auto reverseIcon = NovuLookAndFeel::getReverseIconPath();
    const juce::String reverseIds[] = { ParameterIDs::pitchShift1Reverse, ParameterIDs::pitchShift2Reverse,
                                        ParameterIDs::freqShiftReverse };
    // reverseIds holds three IDs, so this loop relies on reverseToggles having no more than three
    // entries.
    for (size_t i = 0; i < reverseToggles.size(); ++i)
        addToggle (reverseToggles[i], std::make_unique<ToggleControl> (state, reverseIds[i], makeIconButton (reverseIcon),
                                                                       TRANS ("Reverse Disabled"), TRANS ("Reverse Enabled")));

    dryWetLockButton = makeIconButton (vl::pluginCore::getLockPath());
    dryWetLockButton->setClickingTogglesState (true);
    // Later changes of the list by other paths (a restored host state) do not move the button.
    dryWetLockButton->setToggleState (processor.lockedParameterIds.contains (ParameterIDs::wet), juce::dontSendNotification);
    // A click toggles the button's state first, because of setClickingTogglesState. This handler
    // then writes the lock into the processor's list and raises the flag, so the next tick darkens
    // or restores the fader thumbs.
    dryWetLockButton->onClick = [this] {
        setDryWetLocked (dryWetLockButton->getToggleState());
        parametersChanged = true;
    };
    addAndMakeVisible (*dryWetLockButton);
}

void MainComponent::setTooltips()
{
    // The pre-delay tooltip is the same word in every language.
    preDelayFreeSlider.slider->setTooltip ("Pre-delay");
    preDelayNoteSlider.slider->setTooltip ("Pre-delay");
    feedbackSlider.slider->setTooltip (TRANS ("Adjusts the feedback gain"));

    const auto pitchTooltip = TRANS ("Adjusts the pitch shift amount - **drag** verticaly or **click** for a menu");
    shift1Slider.slider->setTooltip (pitchTooltip);
    shift2Slider.slider->setTooltip (pitchTooltip);
    shift3Slider.slider->setTooltip (TRANS ("Adjusts the freq shift amount - **drag** verticaly or **click** to edit the value"));

    sizeSlider.slider->setTooltip (TRANS ("Perceived size of the reverberation space"));
    diffusionSlider.slider->setTooltip (TRANS ("Granular/diffused aspect of the reverberation"));
    widthSlider.slider->setTooltip (TRANS ("Stereo Width"));
    modSlider.slider->setTooltip (TRANS ("Modulation"));
    lowCutSlider.slider->setTooltip (TRANS ("Filter out the low frequencies"));
    highCutSlider.slider->setTooltip (TRANS ("Filter out the high frequencies"));
    drySlider.slider->setTooltip (TRANS ("Amount of dry signal in the output mix"));
    wetSlider.slider->setTooltip (TRANS ("Amount of wet signal in the output mix"));

    const auto pitchLevelTooltip = TRANS ("Output level of the pitch shifter");
    shift1LevelSlider.slider->setTooltip (pitchLevelTooltip);
    shift2LevelSlider.slider->setTooltip (pitchLevelTooltip);
    shift3LevelSlider.slider->setTooltip (TRANS ("Output level of the freq shifter"));

    dryWetLockButton->setTooltip (TRANS ("Click to lock and unlock the dry and wet faders"));
}

//==============================================================================
void MainComponent::parameterValueChanged (int, float)
{
    // JUCE may call this from any thread, including the audio thread, so it only sets the atomic
    // flag. Its arguments go unused because refresh rereads every watched parameter.
    parametersChanged.exchange (true);
}

void MainComponent::timerCallback()
{
    auto expected = true;
    // The flag is cleared only if it was set, and before refresh runs. A change that arrives
    // during refresh sets it again and is handled on the next tick, not lost.
    if (parametersChanged.compare_exchange_strong (expected, false))
        refresh();
}

float MainComponent::getWatchedValue (int index) const
{
    const auto* parameter = watchedParameters[(size_t) index];
    // getValue gives the normalised value from 0 to 1. A missing parameter reads as 0, which means
    // off.
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

void MainComponent::refresh()
{
    // Switches are read against half of their normalised range: anything above 0.5 is on.
    drySlider.setEnabled (getWatchedValue (dryEnabledParameter) > 0.5f);
    wetSlider.setEnabled (getWatchedValue (wetEnabledParameter) > 0.5f);

    // Locked faders show a darker thumb.
    const auto lookAndFeelThumb = getLookAndFeel().findColour (juce::Slider::thumbColourId);
    // darker(0) leaves the colour unchanged, so unlocked faders get the look-and-feel's thumb
    // colour and locked ones are darkened by 0.6.
    const auto faderThumb = lookAndFeelThumb.darker (dryWetLockButton->getToggleState() ? lockedThumbDarkening : 0.0f);
    drySlider.slider->setColour (juce::Slider::thumbColourId, faderThumb);
    wetSlider.slider->setColour (juce::Slider::thumbColourId, faderThumb);

    // The feedback knob is disabled while freeze is on.
    feedbackSlider.setEnabled (getWatchedValue (freezeParameter) <= 0.5f);

    const auto synced = getWatchedValue (syncParameter) > 0.5f;
    // Both pre-delay faders share the same bounds, and only the one for the current sync mode is
    // visible.
    preDelayFreeSlider.setVisible (! synced);
    preDelayNoteSlider.setVisible (synced);

    // Each shift knob's thumb alpha follows the value of its own level fader, so the knob of a
    // silenced shifter fades out.
    const std::pair<SliderControl*, int> shiftLevels[] = { { &shift1Slider, shift1GainParameter },
                                                           { &shift2Slider, shift2GainParameter },
                                                           { &shift3Slider, shift3GainParameter } };
    for (const auto& [control, parameterIndex] : shiftLevels)
        control->slider->setColour (juce::Slider::thumbColourId,
                                    levelColour (getLookAndFeel().findColour (juce::Slider::thumbColourId),
                                                 getWatchedValue (parameterIndex)));
}

juce::Colour MainComponent::levelColour (juce::Colour colour, float level)
{
    // Worked values: level 0.5 gives alpha 0.55 + 0.45 × 0.5 = 0.775, and level 1 gives 1. The
    // jmin holds alpha at 1 for any level above 1, and a level of 0 or less gives 0.1.
    if (level <= 0.0f)
        return colour.withAlpha (zeroLevelAlpha);

    return colour.withAlpha (juce::jmin (1.0f, levelAlphaFloor + levelAlphaRange * level));
}

void MainComponent::setDryWetLocked (bool locked)
{
    auto& ids = processor.lockedParameterIds;
    auto changed = false;

    // The wet and dry faders and their two switches lock and unlock together. An ID already in the
    // wanted state is skipped, so a repeated call changes nothing and adds no duplicates.
    for (const auto& id : { ParameterIDs::wet, ParameterIDs::dry, ParameterIDs::wetEnabled, ParameterIDs::dryEnabled })
    {
        if (ids.contains (id) == locked)
            continue;

        if (locked)
            ids.add (id);
        else
            ids.removeString (id);

        changed = true;
    }

    // Only a real change is reported to the processor.
    if (changed)
        processor.stateChangedOutsideParameters();
}

//==============================================================================
void MainComponent::resized()
{
    // Worked at 800 × 400: the top margin is 20 and the working area starts at y 20 with height
    // 380. The fader width is 80, the right column 200 and the left column 120, which leaves a
    // working width of 480.
    const auto width = getWidth();
    const auto height = getHeight();

    const auto topMargin = truncatedProduct (height, topMarginProportion);
    juce::Rectangle<int> area (0, 0, width, height);
    area.removeFromTop (topMargin);
    const auto workTop = area.getY();
    const auto workHeight = area.getHeight();

    const auto faderWidth = truncatedProduct (width, faderWidthProportion);
    auto rightColumn = area.removeFromRight ((int) (faderWidth * rightColumnFaderWidths));
    const auto faderInset = truncatedProduct (faderWidth, faderInsetProportion);

    // The faders run the column's height less a bottom strip, lifted a little.
    const auto faderY = workTop - topMargin / 20;
    // At 400 px high the faders start at y 19 and run 360 px. jmin keeps the height from going
    // negative.
    const auto faderHeight = workHeight - juce::jmin (topMargin, workHeight);

    // Right column: dry and wet faders, their switches in the name rows, the lock between them.
    rightColumn.removeFromLeft (faderInset);
    // At 800 px wide the dry fader is at x 620, and the wet fader is at 708 after an 8 px gap.
    const auto dryStrip = rightColumn.removeFromLeft (faderWidth);
    drySlider.setBounds (dryStrip.getX(), faderY, dryStrip.getWidth(), faderHeight);
    rightColumn.removeFromLeft (truncatedProduct (faderWidth, faderGapProportion));
    const auto wetStrip = rightColumn.removeFromLeft (faderWidth);
    wetSlider.setBounds (wetStrip.getX(), faderY, wetStrip.getWidth(), faderHeight);

    // The name row's bounds are read from the fader after its setBounds above and converted to
    // panel coordinates, so this must follow the fader placement. The switch fills the row, less
    // 12% of its height at top and bottom.
    auto placeInNameRow = [this] (juce::Component& toggle, SliderControl& fader) {
        const auto row = getLocalArea (&fader, fader.nameLabel.getBounds());
        const auto inset = truncatedProduct (row.getHeight(), switchInsetProportion);
        toggle.setBounds (withNonNegativeSize (row.getX(), row.getY() + inset, row.getWidth(), row.getHeight() - 2 * inset));
    };
    placeInNameRow (*dryToggle, drySlider);
    placeInNameRow (*wetToggle, wetSlider);

    // The lock is 30% as wide as the wet switch and sits left of it, overlapping it by a fifth of
    // its own width. At 800 wide it is 24 px, spanning x 689 to 713 across the gap between the two
    // switches.
    const auto lockSize = truncatedProduct (wetToggle->getWidth(), lockWidthProportion);
    dryWetLockButton->setBounds (wetToggle->getX() - truncatedProduct (lockSize, lockOverlapProportion),
                                 wetToggle->getY(), lockSize, wetToggle->getHeight());

    // Left column: the pre-delay faders (one shown at a time) and the sync switch under the value.
    const auto leftColumn = area.removeFromLeft (truncatedProduct (faderWidth, leftColumnFaderWidths));
    const auto leftColumnWidth = leftColumn.getWidth();
    const auto workWidth = area.getWidth();
    // jmin keeps the pre-delay fader inside the left column on narrow panels; at 800 wide it sits
    // at x 20 and is 80 wide.
    const auto faderX = juce::jmin (faderInset, leftColumnWidth);
    preDelayFreeSlider.setBounds (faderX, faderY, juce::jmin (faderWidth, leftColumnWidth - faderX), faderHeight);
    preDelayNoteSlider.setBounds (preDelayFreeSlider.getBounds());

    {
        auto& fader = *preDelayFreeSlider.slider;
        // The sync switch is placed from the free fader's value box as that fader's look-and-feel
        // lays it out. It is half the box's height, centred on the box and then moved down by one
        // name row plus its own size.
        const auto box = fader.getLookAndFeel().getSliderLayout (fader).textBoxBounds;
        const auto boxInPanel = getLocalArea (&preDelayFreeSlider, box);
        const auto syncSize = truncatedProduct (box.getHeight(), syncSwitchProportion);
        const auto nameRowHeight = preDelayFreeSlider.nameLabel.getHeight();
        syncToggle->setBounds (boxInPanel.getX() + (boxInPanel.getWidth() - syncSize) / 2,
                               boxInPanel.getY() + (boxInPanel.getHeight() - syncSize) / 2 + nameRowHeight + syncSize,
                               syncSize, syncSize);
    }

    // Upper row: feedback with the freeze switch, the three shift knobs with their levels.
    const auto upperRowHeight = juce::jmin (truncatedProduct (workHeight, upperRowProportion), workHeight);
    area.removeFromTop (upperRowHeight);
    const auto lowerRowHeight = workHeight - upperRowHeight;
    const auto knobSize = juce::jmin (truncatedProduct (workWidth, knobSizeProportion), upperRowHeight);
    const auto knobY = workTop + (upperRowHeight - knobSize) / 2;
    const auto levelStripWidth = knobSize / 6;

    {
        // Each width is clamped to what is left, so a narrow panel gets smaller or zero-width
        // cells, never negative ones. At 800 wide the feedback control is at x 144 and 76 wide,
        // after insets of 24 on the left and 20 on the right.
        const auto feedbackCellWidth = juce::jmin (knobSize, workWidth);
        const auto leftInset = juce::jmin (knobSize / 5, feedbackCellWidth);
        const auto rightInset = juce::jmin (levelStripWidth, feedbackCellWidth - leftInset);
        feedbackSlider.setBounds (leftColumnWidth + leftInset, knobY, feedbackCellWidth - leftInset - rightInset,
                                  knobSize);

        // The freeze switch, twice the name row's height, sits just left of the feedback control.
        // It is centred vertically on the knob itself, not on the whole control.
        const auto freezeSize = 2 * feedbackSlider.nameLabel.getHeight();
        const auto feedbackKnob = getLocalArea (&feedbackSlider, feedbackSlider.slider->getBounds());
        freezeToggle->setBounds (feedbackSlider.getX() - freezeSize,
                                 feedbackKnob.getY() + (feedbackKnob.getHeight() - freezeSize) / 2, freezeSize, freezeSize);

        const auto shiftBlockWidth = juce::jmin (3 * knobSize, workWidth - feedbackCellWidth);
        // The shift block starts a quarter strip before the end of the feedback cell. At 800 wide
        // that is x 235, which puts the knobs at 235, 355 and 475.
        const auto shiftBlockX = leftColumnWidth + feedbackCellWidth - levelStripWidth / 4;
        const auto shift1Width = juce::jmin (knobSize, shiftBlockWidth);
        const auto shift2Width = juce::jmin (knobSize, shiftBlockWidth - shift1Width);
        const auto shift3Width = juce::jmin (knobSize, shiftBlockWidth - shift1Width - shift2Width);
        shift1Slider.setBounds (shiftBlockX, knobY, shift1Width, knobSize);
        shift2Slider.setBounds (shiftBlockX + shift1Width, knobY, shift2Width, knobSize);
        shift3Slider.setBounds (shiftBlockX + shift1Width + shift2Width, knobY, shift3Width, knobSize);
    }

    {
        const auto nameRow = getLocalArea (&shift1Slider, shift1Slider.nameLabel.getBounds());
        // The switch size and lift come from the first shift knob's name row, and the first switch
        // is centred on that row, then raised 1.3 switch sizes. The other two are moved right by i
        // times the distance from the first knob to the second.
        const auto reverseSize = juce::roundToInt ((float) nameRow.getHeight() * reverseSwitchProportion);
        const auto reverseLift = juce::roundToInt ((float) reverseSize * reverseSwitchLift);
        const juce::Rectangle<int> firstReverseBounds (nameRow.getX() + (nameRow.getWidth() - reverseSize) / 2,
                                                       nameRow.getY() + (nameRow.getHeight() - reverseSize) / 2 - reverseLift,
                                                       reverseSize, reverseSize);
        const auto shiftSpacing = shift2Slider.getX() - shift1Slider.getX();
        for (size_t i = 0; i < reverseToggles.size(); ++i)
            reverseToggles[i]->setBounds (firstReverseBounds.translated ((int) i * shiftSpacing, 0));
    }

    {
        const std::pair<SliderControl*, SliderControl*> knobsAndLevels[] = { { &shift1Slider, &shift1LevelSlider },
                                                                             { &shift2Slider, &shift2LevelSlider },
                                                                             { &shift3Slider, &shift3LevelSlider } };
        for (const auto& [knob, level] : knobsAndLevels)
        {
            // Each level fader is a strip wide, clamped to its knob's width, and overlaps the
            // knob's right edge by three quarters of a strip. At 800 × 400 the first spans x 340
            // to 360, starting at y 76 and 113 high.
            const auto levelWidth = juce::jmin (levelStripWidth, knob->getWidth());
            level->setBounds (knob->getRight() - levelWidth + levelStripWidth / 4, knobY + levelStripWidth / 8,
                              levelWidth, juce::jmax (0, knobSize - truncatedProduct (knobSize, levelFaderShortening)));
        }
    }

    // Lower row: the size and diffusion sliders under their labels, then four knobs.
    const auto lowerRowY = workTop + upperRowHeight - (upperRowHeight - knobSize) / 4;
    // The lower row starts a quarter of the upper row's spare height above the boundary between
    // the rows: at y 221 when the panel is 400 high.
    juce::Rectangle<int> lowerRow (leftColumnWidth, lowerRowY, workWidth, lowerRowHeight);
    auto sizeColumn = lowerRow.removeFromLeft (truncatedProduct (workWidth, sizeColumnProportion));
    const auto sizeSliderHeight = truncatedProduct (lowerRowHeight, sizeSliderHeightProportion);

    // Size takes 30% of the lower row's height, which is 45 px, then comes a gap of half that,
    // then diffusion. At 400 px high they sit at y 221 and 288.
    sizeSlider.setBounds (sizeColumn.removeFromTop (sizeSliderHeight));
    sizeColumn.removeFromTop (sizeSliderHeight / 2);
    diffusionSlider.setBounds (sizeColumn.removeFromTop (sizeSliderHeight));

    const auto labelHeight = feedbackSlider.nameLabel.getHeight();
    // Each label lies over its slider, a fifth of a label height higher and as wide as size;
    // mouseEnter narrows it.
    sizeLabel.setBounds (sizeSlider.getX(), sizeSlider.getY() - labelHeight / 5, sizeSlider.getWidth(), labelHeight);
    diffusionLabel.setBounds (sizeSlider.getX(), diffusionSlider.getY() - labelHeight / 5, sizeSlider.getWidth(),
                              labelHeight);

    // Each of the four knobs takes 20% of the width right of the size column, with gaps of a fifth
    // of that and a double gap first. At 800 wide that gives 67 px knobs at x 290, 370, 450 and
    // 530.
    const auto lowerKnobWidth = truncatedProduct (lowerRow.getWidth(), knobStripProportion);
    const auto lowerKnobGap = (int) ((float) lowerKnobWidth / knobStripGapDivisor);
    lowerRow.removeFromLeft (2 * lowerKnobGap);
    for (auto* knob : { &modSlider, &widthSlider, &lowCutSlider, &highCutSlider })
    {
        knob->setBounds (lowerRow.removeFromLeft (lowerKnobWidth));
        lowerRow.removeFromLeft (lowerKnobGap);
    }
}

void MainComponent::mouseEnter (const juce::MouseEvent& event)
{
    const std::pair<SliderControl*, juce::Label*> slidersAndLabels[] = { { &sizeSlider, &sizeLabel },
                                                                         { &diffusionSlider, &diffusionLabel } };
    // The label narrows to 70% only when the event comes from the inner slider and the pointer is
    // over the control or dragging it. mouseExit restores the full width whenever the inner slider
    // reports an exit.
    for (const auto& [control, label] : slidersAndLabels)
        if (event.eventComponent == control->slider.get() && control->isMouseOverOrDragging (true))
            label->setSize (juce::jmax (0, truncatedProduct (control->getWidth(), narrowedLabelProportion)), label->getHeight());
}

void MainComponent::mouseExit (const juce::MouseEvent& event)
{
    const std::pair<SliderControl*, juce::Label*> slidersAndLabels[] = { { &diffusionSlider, &diffusionLabel },
                                                                         { &sizeSlider, &sizeLabel } };
    for (const auto& [control, label] : slidersAndLabels)
        if (event.eventComponent == control->slider.get())
            label->setSize (juce::jmax (0, control->getWidth()), label->getHeight());
}

void MainComponent::colourChanged()
{
    // Without NovuLookAndFeel nothing changes, and panelColour keeps its previous value.
    auto* novuLookAndFeel = dynamic_cast<NovuLookAndFeel*> (&getLookAndFeel());
    if (novuLookAndFeel == nullptr)
        return;

    panelColour = novuLookAndFeel->baseColour;

    for (auto* control : { static_cast<SliderControl*> (&shift1Slider), static_cast<SliderControl*> (&shift2Slider), &shift3Slider })
    {
        // The shift knobs' value text and highlight take the panel colour. The pre-delay faders
        // and the two labels take it as their background, so the labels are filled with it where
        // they lie over the sliders.
        control->slider->setColour (juce::Slider::textBoxTextColourId, panelColour);
        control->slider->setColour (juce::Slider::textBoxHighlightColourId, panelColour);
    }

    preDelayFreeSlider.setColour (juce::Slider::backgroundColourId, panelColour);
    preDelayNoteSlider.setColour (juce::Slider::backgroundColourId, panelColour);
    sizeLabel.setColour (juce::Label::backgroundColourId, panelColour);
    diffusionLabel.setColour (juce::Label::backgroundColourId, panelColour);

    repaint();
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (panelColour);
}

void MainComponent::paintOverChildren (juce::Graphics& g)
{
    // The glow is the feedback thumb colour, darkened. It fades radially from the centre of the
    // switch to full transparency at the switch's right edge.
    const auto glow = feedbackSlider.findColour (juce::Slider::thumbColourId).darker (glowDarkening);

    auto fillGlow = [&] (juce::Rectangle<float> bounds, float centreAlpha, juce::Rectangle<float> ellipse) {
        g.setGradientFill (juce::ColourGradient (glow.withAlpha (centreAlpha), bounds.getCentre(),
                                                 glow.withAlpha (0.0f), { bounds.getRight(), bounds.getCentreY() }, true));
        g.fillEllipse (ellipse);
    };

    if (freezeToggle->getButton().getToggleState())
    {
        const auto bounds = freezeToggle->getBounds().toFloat();
        fillGlow (bounds, freezeGlowAlpha, bounds);
    }

    if (syncToggle->getButton().getToggleState())
    {
        const auto bounds = syncToggle->getBounds().toFloat();
        // reduced(x, 0) narrows only the width. A 20 px sync switch loses 3 px on each side.
        fillGlow (bounds, syncGlowAlpha, bounds.reduced (syncGlowNarrowing * bounds.getWidth(), 0.0f));
    }
}
