/*
 * Tracks which thumb of a two- or three-value slider is nearest the pointer and switches the
 * tooltip to match. Presses are filtered for right-button and Ctrl+Alt clicks before reaching
 * juce::Slider. After a move or press, which may open the value pop-up, any effect set on that
 * pop-up is removed.
 */
namespace vl::pluginCore
{

ParameterSlider::ParameterSlider (SliderStyle style, TextEntryBoxPosition textBoxPosition)
    : FilteredSlider (style, textBoxPosition)
{
}

ParameterSlider::~ParameterSlider() = default;

void ParameterSlider::setThumbTooltips (const juce::String& minimumThumbTooltip, const juce::String& maximumThumbTooltip)
{
    minThumbTooltip = minimumThumbTooltip;
    maxThumbTooltip = maximumThumbTooltip;
}

int ParameterSlider::findNearestThumb (juce::Point<float> position) const
{
    // Only the coordinate along the slider's axis decides which thumb is nearest.
    const auto along = isVertical() ? position.y : position.x;

    // The small shifts decide a tie between thumbs that sit on top of each other.
    const auto toMinimum = std::abs (getPositionOfValue (getMinValue()) - 0.1f - along);
    const auto toMaximum = std::abs (getPositionOfValue (getMaxValue()) + 0.1f - along);

    if (isTwoValue())
        return toMinimum >= toMaximum ? maximumThumb : minimumThumb;

    // The value thumb wins only when it is strictly closer than both the minimum and the maximum
    // thumb.
    const auto toValue = std::abs (getPositionOfValue (getValue()) - along);

    if (toMinimum <= toValue && toMinimum <= toMaximum)
        return minimumThumb;

    return toMaximum <= toValue ? maximumThumb : valueThumb;
}

void ParameterSlider::mouseMove (const juce::MouseEvent& event)
{
    juce::Slider::mouseMove (event);

    if (isEnabled() && (isTwoValue() || isThreeValue()))
    {
        const auto nearest = findNearestThumb (event.position);

        if (nearest != hoveredThumb)
        {
            hoveredThumb = nearest;

            // The value thumb leaves the current tooltip unchanged.
            if (nearest == minimumThumb)
                setTooltip (minThumbTooltip);
            else if (nearest == maximumThumb)
                setTooltip (maxThumbTooltip);

            repaint();
        }
    }

    removePopupShadow();
}

void ParameterSlider::mouseDown (const juce::MouseEvent& event)
{
    // The filter is checked here because juce::Slider::mouseDown is called directly, skipping the
    // filtering base.
    if (isIgnoredClick (event))
        return;

    juce::Slider::mouseDown (event);
    removePopupShadow();
}

void ParameterSlider::removePopupShadow()
{
    // The repaint happens only when an effect was actually removed.
    if (auto* popup = getCurrentPopupDisplay())
    {
        if (popup->getComponentEffect() != nullptr)
        {
            popup->setComponentEffect (nullptr);
            popup->repaint();
        }
    }
}

} // namespace vl::pluginCore
