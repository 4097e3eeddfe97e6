#pragma once

namespace vl::pluginCore
{

/** The slider of the parameter-attached controls: deaf to right-button and Ctrl+Alt clicks,
    carrying a hover animator, and remembering which thumb of a two- or three-value slider the
    pointer is nearest to. Its value pop-up is drawn without a drop shadow. */
class ParameterSlider : public ComponentIgnoringRightButton<AnimatedComponent<juce::Slider>>
{
public:
    using FilteredSlider = ComponentIgnoringRightButton<AnimatedComponent<juce::Slider>>;

    /** Thumbs as getHoveredThumb() reports them. */
    enum Thumb
    {
        valueThumb = 0,
        minimumThumb = 1,
        maximumThumb = 2
    };

    ParameterSlider (SliderStyle style, TextEntryBoxPosition textBoxPosition);
    ~ParameterSlider() override;

    /** Tooltips shown while the pointer is nearest to the minimum or maximum thumb. */
    void setThumbTooltips (const juce::String& minimumThumbTooltip, const juce::String& maximumThumbTooltip);

    /** The thumb last found nearest to the pointer (valueThumb for single-value styles). */
    int getHoveredThumb() const noexcept { return hoveredThumb; }

    /** The thumb nearest to a position along the slider, given in the slider's own coordinates. */
    int findNearestThumb (juce::Point<float> position) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    void removePopupShadow();

    int hoveredThumb = valueThumb;
    juce::String minThumbTooltip, maxThumbTooltip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterSlider)
};

} // namespace vl::pluginCore
