namespace vl::pluginCore
{

namespace
{
constexpr juce::uint32 panelColour = 0xff111111;
constexpr float footerTextContrast = 0.7f;

constexpr float disabledLabelAlpha = 0.4f;
constexpr float labelFontProportion = 0.8f;
constexpr float sliderLabelFontProportion = 0.9f;
constexpr float verticalSliderLabelFontProportion = 0.6f;
constexpr float tooltipLabelFontProportion = 0.6f;

constexpr float fittedButtonFontProportion = 0.9f;
constexpr float maximumButtonFontProportion = 0.7f;
constexpr float headerButtonFontProportion = 0.8f;
constexpr float smallestHeaderButtonFont = 8.0f;

constexpr int coreCaretWidth = 1;
} // namespace

//==============================================================================
LookAndFeel::LookAndFeel()
    : regularFont (embeddedFonts->regular),
      semiBoldFont (embeddedFonts->semiBold),
      boldFont (embeddedFonts->bold),
      monoFont (embeddedFonts->monoMedium)
{
    setColour (UpdateChangeLogComponent::backgroundColourId, juce::Colour (panelColour));
    setColour (DisplayTextComponent::backgroundColourId, juce::Colour (0xff0c0c0c));
    setColour (DisplayTextComponent::textColourId, juce::Colour (0xffeeeeee));
    setColour (TooltipDisplayComponent::backgroundColourId, juce::Colour (panelColour));
    setColour (TooltipDisplayComponent::textColourId, juce::Colour (0xffaaaaaa));
    setColour (TooltipDisplayComponent::highlightColourId, juce::Colour (0xfff2f2f2));
    setColour (TooltipDisplayComponent::idleTextColourId, juce::Colours::lightcoral);
    setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
    setColour (PluginHeaderComponent::backgroundColourId, juce::Colour (panelColour));
    setColour (PluginFooterComponent::backgroundColourId, juce::Colour (panelColour));
    setColour (PluginFooterComponent::textColourId, juce::Colour (panelColour).contrasting (footerTextContrast));
    setColour (PresetsBar::backgroundColourId, juce::Colour (panelColour));

    plainFont = regularFont;
    emphasisedFont = semiBoldFont;
}

LookAndFeel::~LookAndFeel() = default;

//==============================================================================
juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    const auto& properties = label.getProperties();
    auto font = static_cast<bool> (properties["bold"]) ? emphasisedFont : plainFont;

    const auto height = (float) label.getHeight();
    const auto fontScale = static_cast<float> (properties["fontScale"]);

    if (fontScale > 0.0f)
        return font.withHeight (height * fontScale);

    if (auto* slider = label.findParentComponentOfClass<juce::Slider>())
    {
        const auto size = static_cast<bool> (properties["vertical"]) ? (float) label.getWidth() : height;
        const auto proportion = isVerticalSliderStyle (slider->getSliderStyle()) ? verticalSliderLabelFontProportion
                                                                                 : sliderLabelFontProportion;
        return font.withHeight (size * proportion);
    }

    if (label.findParentComponentOfClass<TooltipDisplayComponent>() != nullptr)
        return font.withHeight (height * tooltipLabelFontProportion);

    return font.withHeight (height * labelFontProportion);
}

juce::BorderSize<int> LookAndFeel::getLabelBorderSize (juce::Label&)
{
    return {}; // text may touch the label's edges
}

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    if (! label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : disabledLabelAlpha;
        const auto font = getLabelFont (label);

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);

        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        const auto maxLines = juce::jmax (2, (int) ((float) textArea.getHeight() / font.getHeight()));
        g.drawFittedText (label.getText(), textArea, label.getJustificationType(), maxLines, 1.0f);

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
        g.drawRect (label.getLocalBounds().toFloat(), 1.0f);
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
        g.drawRect (label.getLocalBounds().toFloat(), 1.0f);
    }
}

//==============================================================================
juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    const auto height = (float) buttonHeight;

    // The header's buttons are short: their text fills them rather than fitting the width.
    if (button.findParentComponentOfClass<PluginHeaderComponent>() != nullptr)
        return plainFont.withHeight (juce::jmax (height * headerButtonFontProportion, smallestHeaderButtonFont));

    const auto fit = getFontHeightToFit (plainFont, button.getWidth(), buttonHeight, button.getButtonText());
    return plainFont.withHeight (juce::jmin ((float) fit * fittedButtonFontProportion, height * maximumButtonFontProportion));
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return plainFont;
}

//==============================================================================
juce::CaretComponent* LookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    return new MyCaretComponent (keyFocusOwner, coreCaretWidth);
}

LookAndFeel::MyCaretComponent::MyCaretComponent (juce::Component* keyFocusOwner, int caretWidthToUse)
    : juce::CaretComponent (keyFocusOwner), caretWidth (caretWidthToUse)
{
}

LookAndFeel::MyCaretComponent::~MyCaretComponent() = default;

void LookAndFeel::MyCaretComponent::setCaretPosition (const juce::Rectangle<int>& characterArea)
{
    juce::CaretComponent::setCaretPosition (characterArea);
    setBounds (characterArea.withWidth (juce::jmax (0, caretWidth)));
}

//==============================================================================
int getFontHeightToFit (const juce::Font& font, int maximumWidth, int height, const juce::String& text)
{
    const auto sized = font.withHeight ((float) height).withHorizontalScale (1.0f);
    const auto textWidth = (int) std::ceil (sized.getStringWidthFloat (text));

    if (textWidth > maximumWidth)
        return (int) ((float) height * ((float) maximumWidth / (float) textWidth));

    return height;
}

bool isVerticalSliderStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearVertical
        || style == juce::Slider::LinearBarVertical
        || style == juce::Slider::TwoValueVertical
        || style == juce::Slider::ThreeValueVertical;
}

} // namespace vl::pluginCore
