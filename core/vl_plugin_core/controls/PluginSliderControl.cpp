/*
 * Builds a slider control for one or two parameters: a ParameterSlider with a name label, attached
 * by SliderAttachment for one ID or TwoValueSliderAttachment for more. A two-value slider also
 * gets two editable value boxes made by its look-and-feel. An empty list or an unknown ID leaves
 * the control unattached and disabled. Parameter changes from any thread arrive through
 * ParameterChangeForwarder and are stored in atomics in pendingBoxValues; its asynchronous update
 * writes them into the boxes on the message thread. Text typed into a box goes back to the
 * slider's minimum or maximum.
 */
namespace vl::pluginCore
{

namespace
{
/** True when the list is not empty and every ID names a parameter of the state. */
bool namesOnlyKnownParameters (const juce::AudioProcessorValueTreeState& state, const juce::StringArray& ids)
{
    // An empty list counts as unattached.
    if (ids.isEmpty())
        return false;

    for (const auto& id : ids)
        if (state.getParameter (id) == nullptr)
            return false;

    return true;
}
} // namespace

PluginSliderControl::PluginSliderControl (juce::AudioProcessorValueTreeState& stateToUse,
                                          const juce::StringArray& ids,
                                          juce::Slider::SliderStyle style,
                                          const juce::String& name)
    : state (stateToUse),
      parameterIDs (ids),
      slider (std::make_unique<ParameterSlider> (style, juce::Slider::TextBoxBelow)),
      attached (namesOnlyKnownParameters (stateToUse, ids))
{
    // Two IDs make a two-value slider.
    jassert (ids.size() <= 1 || slider->isTwoValue() || slider->isThreeValue());

    setOpaque (true);
    setBufferedToImage (true);

    addAndMakeVisible (*slider);

    nameLabel.setText (name, juce::dontSendNotification);
    addAndMakeVisible (nameLabel);
    nameLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    // Clicks on the label pass to whatever lies beneath it; in the rotary layout it overlaps the
    // knob's square.
    nameLabel.setInterceptsMouseClicks (false, false);
    nameLabel.setJustificationType (juce::Justification::centred);

    if (attached)
    {
        // One ID uses JUCE's standard attachment; two or more use TwoValueSliderAttachment.
        if (parameterIDs.size() == 1)
            sliderAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
                state, parameterIDs[0], *slider);
        else
            twoValueAttachment = std::make_unique<TwoValueSliderAttachment> (state, parameterIDs, *slider);
    }

    slider->setNumDecimalPlacesToDisplay (numDecimalPlaces);

    if (attached)
        slider->setTextValueSuffix (state.getParameter (parameterIDs[0])->getLabel());
    else
        slider->setEnabled (false);

    // This call creates the value boxes of a two-value slider now, before the first
    // parameterChanged() below, which ignores values until hasValueBoxes is set.
    lookAndFeelChanged();

    if (! attached)
        return;

    // Listening starts only after the boxes and all members exist; an unattached control never
    // listens.
    parameterListener = std::make_unique<ParameterChangeForwarder> (state, parameterIDs, [this] (const juce::String& id, float value) { parameterChanged (id, value); });

    for (const auto& id : parameterIDs)
    {
        // The value boxes start with the values the thumbs show.
        auto* parameter = state.getParameter (id);
        // getValue() is normalised, so it is clamped to 0 to 1 and converted to the same
        // denormalised form the listener passes; a stored 1.2 shows the top of the range.
        parameterChanged (id, parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->getValue())));
        attachedParameters.add (parameter);
    }
}

PluginSliderControl::PluginSliderControl (juce::AudioProcessorValueTreeState& stateToUse,
                                          const juce::String& parameterID,
                                          juce::Slider::SliderStyle style,
                                          const juce::String& name)
    : PluginSliderControl (stateToUse, juce::StringArray (parameterID), style, name)
{
}

PluginSliderControl::~PluginSliderControl() = default;

void PluginSliderControl::lookAndFeelChanged()
{
    // Three-value and single-value sliders get no boxes.
    if (! slider->isTwoValue())
        return;

    createValueBoxes();
    resized();
}

void PluginSliderControl::createValueBoxes()
{
    for (int index = 0; index < 2; ++index)
    {
        // A new look-and-feel makes a fresh box, so the old one's text, tooltip and visibility are
        // carried over before set() deletes it.
        auto* oldBox = valueLabels[index];
        const auto text = oldBox != nullptr ? oldBox->getText() : juce::String();
        const auto tooltip = oldBox != nullptr ? oldBox->getTooltip() : juce::String();
        // A box that an owner hid stays hidden; a first box is shown.
        const auto visible = oldBox == nullptr || oldBox->isVisible();

        auto* box = slider->getLookAndFeel().createSliderTextBox (*slider);
        valueLabels.set (index, box, true);

        box->setText (text, juce::dontSendNotification);
        box->setTooltip (tooltip);
        // Editing starts on a single click, and losing focus keeps the typed text instead of
        // discarding it.
        box->setEditable (true, false, false);
        box->addListener (this);
        box->addMouseListener (this, false);
        addChildComponent (box);
        box->setVisible (visible);
    }

    hasValueBoxes = true;
}

void PluginSliderControl::labelTextChanged (juce::Label* box)
{
    // Labels this control does not own are ignored.
    const auto index = valueLabels.indexOf (box);

    if (index < 0)
        return;

    // The text is parsed by the slider and snapped to its interval before use.
    const auto value = slider->snapValue (slider->getValueFromText (box->getText()), juce::Slider::notDragging);

    // The typed value is limited by the other thumb rather than pushing it.
    if (index == 0)
    {
        // No nudging means the value is held at the other thumb: with the maximum at 10, typing 12
        // into the first box sets the minimum to 10. Equal values are skipped to avoid a needless
        // notification.
        if (value != slider->getMinValue())
            slider->setMinValue (value, juce::sendNotificationAsync, false);
    }
    else if (value != slider->getMaxValue())
    {
        slider->setMaxValue (value, juce::sendNotificationAsync, false);
    }
}

void PluginSliderControl::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Changes arriving before the boxes exist, or for a slider that never gets them, are dropped.
    if (! hasValueBoxes)
        return;

    const auto index = parameterIDs.indexOf (parameterID);

    // Only the first two IDs have boxes.
    if (index != 0 && index != 1)
        return;

    // Any thread may call this (the audio thread, under automation): the box is only touched on
    // the message thread, and only while the control still exists.
    pendingBoxValues.values[(size_t) index] = newValue;
    // The value is stored before the flag is raised, so an update that sees the flag reads at
    // least this value. Several changes before the update leave only the latest.
    pendingBoxValues.waiting[(size_t) index] = true;
    pendingBoxValues.triggerAsyncUpdate();
}

void PluginSliderControl::PendingBoxValues::handleAsyncUpdate()
{
    // exchange() clears each flag as it reads it, so a change arriving during this loop raises the
    // flag again and triggers another update.
    for (size_t i = 0; i < waiting.size(); ++i)
        if (waiting[i].exchange (false))
            owner.showValueInBox ((int) i, values[i].load());
}

void PluginSliderControl::showValueInBox (int index, float value)
{
    // Out-of-range indexes give null here and are skipped.
    if (auto* box = valueLabels[index])
        box->setText (slider->getTextFromValue (value), juce::dontSendNotification);
}

void PluginSliderControl::resized()
{
    // Two boxes exist only after createValueBoxes() has run for a two-value slider.
    if (valueLabels.size() == 2)
        layOutValueBoxes();
    else
        layOutNameAndSlider();
}

void PluginSliderControl::layOutValueBoxes()
{
    const auto w = getWidth();
    const auto h = getHeight();

    const auto sliderHeight = juce::jmin (h, (int) ((float) h * twoValueSliderProportion));
    slider->setBounds (0, 0, w, sliderHeight);

    // The boxes overlap the slider's lower edge a little.
    const auto boxHeight = (int) ((float) (h - sliderHeight) * valueBoxHeightProportion);
    // Moving the boxes up by part of their height makes them overlap the slider's lower edge.
    const auto boxTop = sliderHeight - (int) ((float) boxHeight * valueBoxOverlapProportion);

    const auto firstWidth = juce::jmin (w, (int) ((float) w * valueBoxWidthProportion));
    valueLabels[0]->setBounds (0, boxTop, firstWidth, boxHeight);
    valueLabels[0]->setJustificationType (juce::Justification::topLeft);

    // The second width is limited to what the first leaves, so the boxes never overlap when the
    // component is narrow.
    const auto secondWidth = juce::jmin (w - firstWidth, (int) ((float) w * valueBoxWidthProportion));
    valueLabels[1]->setBounds (w - secondWidth, boxTop, secondWidth, boxHeight);
    valueLabels[1]->setJustificationType (juce::Justification::topRight);
}

void PluginSliderControl::layOutNameAndSlider()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Without a name, the slider fills the whole control.
    if (nameLabel.getText().isEmpty())
    {
        slider->setBounds (0, 0, w, h);
        return;
    }

    if (slider->isRotary())
    {
        // The name rises by half its height into the knob's square.
        const auto labelSpace = (int) (h * rotaryLabelProportion);
        const auto labelHeight = juce::jmin (h, labelSpace);
        nameLabel.setBounds (0, h - labelSpace / 2 - labelHeight, w, labelHeight);

        const auto areaWidth = juce::jmax (0, w - 2);
        const auto areaHeight = juce::jmax (0, h - labelHeight - 2);
        const auto side = juce::jmin (areaWidth, areaHeight);
        // The knob is the largest square that fits, centred inside a one-pixel inset.
        slider->setBounds (1 + (areaWidth - side) / 2, 1 + (areaHeight - side) / 2, side, side);
        return;
    }

    const auto labelHeight = juce::jmin (h, (int) ((float) h * linearLabelProportion));

    // The component property "labelAbove" puts the name on top; when it is absent, the name goes
    // below.
    if ((bool) getProperties()["labelAbove"])
    {
        nameLabel.setBounds (0, 0, w, labelHeight);
        slider->setBounds (0, labelHeight, w, h - labelHeight);
    }
    else
    {
        nameLabel.setBounds (0, h - labelHeight, w, labelHeight);
        slider->setBounds (0, 0, w, h - labelHeight);
    }
}

void PluginSliderControl::colourChanged()
{
    slider->setColour (juce::Slider::backgroundColourId, findColour (juce::Slider::backgroundColourId, false));
    slider->setColour (juce::Slider::thumbColourId, findColour (juce::Slider::thumbColourId, false));

    // Passing true lets the box text colour come from a parent as well, unlike the two slider
    // colours above.
    const auto boxTextColour = findColour (juce::Slider::textBoxTextColourId, true);

    for (auto* box : valueLabels)
        box->setColour (juce::Label::textColourId, boxTextColour);
}

void PluginSliderControl::paint (juce::Graphics& g)
{
    // The control set itself opaque, so it must fill every pixel when it paints.
    if (isOpaque())
        g.fillAll (findColour (juce::Slider::backgroundColourId, true));
}

} // namespace vl::pluginCore
