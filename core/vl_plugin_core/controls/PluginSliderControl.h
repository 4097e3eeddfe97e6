#pragma once

namespace vl::pluginCore
{

/** A labelled slider bound to one parameter or, as a two-value slider, to two (minimum and
    maximum). Two-value styles also get two editable value boxes under the slider.

    Owners reach the inner slider and the name label directly to set tooltips, decimal places,
    rotary parameters, text-box styles and component properties. The component property
    "labelAbove" on the control puts the name row above a linear slider.

    A control given an ID that names no parameter of the state (or no ID at all) is left inert,
    disabled and bound to nothing, rather than guessing; isAttached() tells its owner, which is
    where a wrong ID is a mistake.
*/
class PluginSliderControl : public juce::Component,
                            public juce::ChangeBroadcaster,
                            public juce::Label::Listener
{
public:
    static constexpr double rotaryLabelProportion = 0.2;
    static constexpr float linearLabelProportion = 0.1f;
    static constexpr float twoValueSliderProportion = 0.5f;
    static constexpr float valueBoxHeightProportion = 0.73f;
    static constexpr float valueBoxOverlapProportion = 0.22f;
    static constexpr float valueBoxWidthProportion = 0.5f;
    static constexpr int numDecimalPlaces = 2;

    PluginSliderControl (juce::AudioProcessorValueTreeState& state,
                         const juce::StringArray& parameterIDs,
                         juce::Slider::SliderStyle style,
                         const juce::String& name);

    PluginSliderControl (juce::AudioProcessorValueTreeState& state,
                         const juce::String& parameterID,
                         juce::Slider::SliderStyle style,
                         const juce::String& name);

    ~PluginSliderControl() override;

    /** True when every ID named a parameter and the control is bound to them. */
    bool isAttached() const noexcept { return attached; }

    /** The minimum (0) or maximum (1) value box of a two-value control; null otherwise. */
    juce::Label* getValueBox (int index) const noexcept { return valueLabels[index]; }

    const juce::StringArray& getParameterIDs() const noexcept { return parameterIDs; }

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    /** Called on the thread that changed the parameter (through a member that listens to the
        parameters, so that a derived class's construction never races with the call). */
    void parameterChanged (const juce::String& parameterID, float newValue);

    void labelTextChanged (juce::Label*) override;
    void editorShown (juce::Label*, juce::TextEditor&) override {}
    void editorHidden (juce::Label*, juce::TextEditor&) override {}

protected:
    juce::AudioProcessorValueTreeState& state;
    const juce::StringArray parameterIDs;

public:
    // Declared before the attachments, which therefore go before it.
    const std::unique_ptr<ParameterSlider> slider;
    juce::Label nameLabel;

private:
    void createValueBoxes();
    void showValueInBox (int index, float value);
    void layOutValueBoxes();
    void layOutNameAndSlider();

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> sliderAttachment;
    std::unique_ptr<TwoValueSliderAttachment> twoValueAttachment;
    juce::OwnedArray<juce::Label> valueLabels;
    juce::Array<juce::RangedAudioParameter*> attachedParameters;

    const bool attached;
    std::atomic<bool> hasValueBoxes { false };

    /** The newest value of each box's parameter, waiting to be shown on the message thread: the
        audio thread only stores it and triggers the update (no allocation, no lock of ours). */
    struct PendingBoxValues : juce::AsyncUpdater
    {
        explicit PendingBoxValues (PluginSliderControl& ownerToUse) : owner (ownerToUse) {}
        void handleAsyncUpdate() override;

        PluginSliderControl& owner;
        std::array<std::atomic<float>, 2> values {};
        std::array<std::atomic<bool>, 2> waiting {};
    };

    // After the boxes, so that it goes before them: no update runs once the boxes start to go.
    PendingBoxValues pendingBoxValues { *this };

    // Last, so that it goes first: no change is heard once the control starts to go. Made at the
    // end of the constructor, and only for an attached control.
    std::unique_ptr<ParameterChangeForwarder> parameterListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginSliderControl)
};

} // namespace vl::pluginCore
