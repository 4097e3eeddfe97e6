/*
 * Joins a two-value slider to a minimum and a maximum parameter. The implementation copies the
 * minimum parameter's range and texts onto the slider. It pushes parameter values into the thumbs
 * with a flag raised, so they are not written back. After a user move it writes both thumbs to
 * their parameters, skipping any that did not change. A drag opens an undo transaction and a
 * change gesture on the parameter of the thumb being dragged.
 */
namespace vl::pluginCore
{

class TwoValueSliderAttachment::Pimpl : public AttachedParamsControlBase,
                                        private juce::Slider::Listener
{
public:
    Pimpl (juce::AudioProcessorValueTreeState& stateToUse, const juce::StringArray& ids, juce::Slider& sliderToUse)
        : AttachedParamsControlBase (stateToUse, ids),
          slider (sliderToUse),
          minParameterID (ids[0]),
          maxParameterID (ids[1])
    {
        auto* minParameter = state.getParameter (minParameterID);
        // Both thumbs share this one range; without a minimum parameter the slider gets 0 to 1.
        const auto range = minParameter != nullptr ? minParameter->getNormalisableRange()
                                                   : juce::NormalisableRange<float> (0.0f, 1.0f);

        slider.setNormalisableRange ({ (double) range.start, (double) range.end, (double) range.interval,
                                       (double) range.skew, range.symmetricSkew });

        if (minParameter != nullptr)
        {
            // Both thumbs speak in the minimum parameter's texts.
            slider.valueFromTextFunction = [minParameter, range] (const juce::String& text) {
                // The parameter parses the text, the result is clamped to 0..1, then mapped and
                // snapped. With a range of 0 to 100 in steps of 1, a parse to 0.255 gives 25.5,
                // which snaps to 26.
                const auto normalised = juce::jlimit (0.0f, 1.0f, minParameter->getValueForText (text));
                return (double) range.snapToLegalValue (range.convertFrom0to1 (normalised));
            };

            slider.textFromValueFunction = [minParameter, range] (double value) {
                return minParameter->getText (range.convertTo0to1 (range.snapToLegalValue ((float) value)), 0);
            };
        }

        // Moves the thumbs to the parameters' current values before the listener is added, so
        // these first moves write nothing back.
        for (const auto& id : parameterIDs)
            if (auto* value = state.getRawParameterValue (id))
                parameterChanged (id, value->load());

        slider.addListener (this);
    }

    ~Pimpl() override
    {
        slider.removeListener (this);

        // The slider may live on without this attachment; its texts then fall back to its own.
        slider.valueFromTextFunction = nullptr;
        slider.textFromValueFunction = nullptr;
    }

    void setValueFromParameter (const juce::String& parameterID, float value) override
    {
        // A value coming from a parameter is not written back: nudging the other thumb, or a
        // thumb whose own newer value is still on its way, would otherwise overwrite that
        // thumb's parameter with a stale value.
        const juce::ScopedValueSetter<bool> applying (applyingParameterValue, true);

        // Nudging is allowed, so a minimum pushed past the maximum carries the maximum thumb with
        // it.
        if (parameterID == minParameterID)
            slider.setMinValue (value, juce::sendNotificationSync, true);
        else if (parameterID == maxParameterID)
            slider.setMaxValue (value, juce::sendNotificationSync, true);
    }

private:
    void sliderValueChanged (juce::Slider*) override
    {
        // Moves made while the right button is held are not written either.
        if (applyingParameterValue || juce::ModifierKeys::currentModifiers.isRightButtonDown())
            return;

        // Both are written each time; writeToParameter drops whichever one has not changed.
        writeToParameter (minParameterID, (float) slider.getMinValue());
        writeToParameter (maxParameterID, (float) slider.getMaxValue());
    }

    void sliderDragStarted (juce::Slider*) override
    {
        if (state.undoManager != nullptr)
            state.undoManager->beginNewTransaction();

        // Kept so that the end of the drag closes the gesture on the same parameter it began on.
        draggedThumb = slider.getThumbBeingDragged();

        if (auto* parameter = getDraggedParameter())
            parameter->beginChangeGesture();
    }

    void sliderDragEnded (juce::Slider*) override
    {
        if (auto* parameter = getDraggedParameter())
            parameter->endChangeGesture();
    }

    juce::RangedAudioParameter* getDraggedParameter() const
    {
        return state.getParameter (draggedThumb == ParameterSlider::minimumThumb ? minParameterID : maxParameterID);
    }

    void writeToParameter (const juce::String& parameterID, float value)
    {
        if (auto* parameter = state.getParameter (parameterID))
        {
            const auto normalised = parameter->convertTo0to1 (value);

            // Skipping an equal value keeps the thumb that did not move from notifying the host.
            if (! juce::approximatelyEqual (parameter->getValue(), normalised))
                parameter->setValueNotifyingHost (normalised);
        }
    }

    juce::Slider& slider;
    int draggedThumb = 0;
    const juce::String minParameterID, maxParameterID;
    bool applyingParameterValue = false;
};

TwoValueSliderAttachment::TwoValueSliderAttachment (juce::AudioProcessorValueTreeState& state,
                                                    const juce::StringArray& parameterIDs,
                                                    juce::Slider& slider)
    : pimpl (std::make_unique<Pimpl> (state, parameterIDs, slider))
{
}

// Defined here, where Pimpl is complete, so the unique_ptr can delete it.
TwoValueSliderAttachment::~TwoValueSliderAttachment() = default;

} // namespace vl::pluginCore
