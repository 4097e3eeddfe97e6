#pragma once

namespace vl::pluginCore
{
/** The bar across the bottom of the editor: the tooltip line, and a free square at the right
    end where the editor's corner resizer sits. */
class PluginFooterComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0c321192,
        textColourId = 0x0c321193
    };

    PluginFooterComponent();

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    TooltipDisplayComponent tooltipDisplay;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginFooterComponent)
};
} // namespace vl::pluginCore
