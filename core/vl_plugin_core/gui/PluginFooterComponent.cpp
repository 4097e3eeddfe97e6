/*
 * Fills the footer with its background colour and keeps the tooltip's background and the footer's
 * opacity in step with that colour.
 */
namespace vl::pluginCore
{
PluginFooterComponent::PluginFooterComponent()
{
    addAndMakeVisible (tooltipDisplay);
}

void PluginFooterComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void PluginFooterComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    // The right-hand square of side min(width, height) stays free: 800 by 30 gives a 770-wide
    // tooltip.
    tooltipDisplay.setBounds (0, 0, width - juce::jmin (width, height), height);
}

void PluginFooterComponent::colourChanged()
{
    const auto background = findColour (backgroundColourId);
    tooltipDisplay.setColour (TooltipDisplayComponent::backgroundColourId, background);
    setOpaque (background.getAlpha() == 255);
}
} // namespace vl::pluginCore
