/*
 * Defines the core look-and-feel. It takes its fonts from the shared embedded typefaces, sets
 * panel colours for the core's components, sizes label and text-button fonts, and draws alert
 * boxes with the icon inside the room left of the text. Editable text fields sitting directly in
 * an alert get their own fill and outline; getAlertOfField finds them. Carets are a fixed thin
 * width. The free functions at the end fit text to a width, classify vertical slider styles and
 * find a field's alert, and the look's methods use all three.
 */
namespace vl::pluginCore
{

namespace
{
// One colour for every panel background, and the base that the footer text is contrasted against.
constexpr juce::uint32 panelColour = 0xff111111;
constexpr float footerTextContrast = 0.7f;

// The alpha used for a disabled label's text and outline.
constexpr float disabledLabelAlpha = 0.4f;
// Label font heights as fractions of the label's height (or, for a vertical label on a slider, its
// width); see getLabelFont.
constexpr float labelFontProportion = 0.8f;
constexpr float sliderLabelFontProportion = 0.9f;
constexpr float verticalSliderLabelFontProportion = 0.6f;
constexpr float tooltipLabelFontProportion = 0.6f;

// Text-button font limits: a fitted height is scaled by 0.9 but capped at 0.7 of the button's
// height, while header buttons use 0.8 of it, never less than 8.
constexpr float fittedButtonFontProportion = 0.9f;
constexpr float maximumButtonFontProportion = 0.7f;
constexpr float headerButtonFontProportion = 0.8f;
constexpr float smallestHeaderButtonFont = 8.0f;

// Width in pixels of every caret this look creates.
constexpr int coreCaretWidth = 1;

// The framework's alert layout leaves this much room left of the text for an icon; the text starts
// this far down and ends this far above the buttons.
constexpr int alertIconColumnWidth = 80;
constexpr int alertTextTop = 30;
constexpr int alertTextGapAboveButtons = 20;
// The gap left around the icon inside its column, and below it above the alert's buttons.
constexpr int alertIconMargin = 12;
constexpr float alertCornerSize = 4.0f;
constexpr float alertOutlineThickness = 2.0f;
constexpr float warningIconCornerSize = 5.0f;
constexpr float alertIconCharacterProportion = 0.9f;
constexpr juce::uint32 warningIconArgb = 0x66ff2a00;
constexpr juce::uint32 infoIconArgb = 0x6600b0b9;
// How far an alert field's fill is pushed away from the alert's background.
constexpr float alertFieldContrast = 0.1f;
constexpr int focusedAlertFieldOutlineThickness = 2;
} // namespace

//==============================================================================
LookAndFeel::LookAndFeel()
    : regularFont (embeddedFonts->regular),
      semiBoldFont (embeddedFonts->semiBold),
      boldFont (embeddedFonts->bold),
      monoFont (embeddedFonts->monoMedium)
{
    // Colours for the core's own components, set on the look so that each finds them through
    // findColour.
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

    // Every font choice below goes through these two: plain text uses the regular face, emphasis
    // the semi-bold one.
    plainFont = regularFont;
    emphasisedFont = semiBoldFont;
}

LookAndFeel::~LookAndFeel() = default;

//==============================================================================
juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    const auto& properties = label.getProperties();
    // A label opts into emphasis with the property "bold", and into its own size with "fontScale".
    auto font = static_cast<bool> (properties["bold"]) ? emphasisedFont : plainFont;

    const auto height = (float) label.getHeight();
    const auto fontScale = static_cast<float> (properties["fontScale"]);

    // A positive fontScale overrides every rule below: a label 20 high with fontScale 0.5 gets a
    // font 10 high.
    if (fontScale > 0.0f)
        return font.withHeight (height * fontScale);

    if (auto* slider = label.findParentComponentOfClass<juce::Slider>())
    {
        // Under a slider, the size comes from the width when the label's "vertical" property is
        // set. A horizontal label 20 high gets 18 on a rotary slider and 12 on a vertical one.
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
    // An empty border lets getLabelFont's proportions and drawLabel's text area cover the whole
    // label.
    return {}; // text may touch the label's edges
}

void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the label is being edited it draws no text of its own, only its outline, and only when
    // enabled.
    if (! label.isBeingEdited())
    {
        const auto alpha = label.isEnabled() ? 1.0f : disabledLabelAlpha;
        const auto font = getLabelFont (label);

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);

        const auto textArea = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // At least two lines are allowed: an area 20 high with a 16-high font still allows 2, and
        // 40 high with 12 allows 3. A minimum horizontal scale of 1 means the text is never
        // squeezed.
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
    return getTextButtonFontForWidth (button, button.getWidth(), buttonHeight);
}

juce::Font LookAndFeel::getUnsqueezedTextButtonFont (juce::TextButton& button, int buttonHeight) const
{
    // With an unbounded width the text never has to shrink, so outside the header this gives 0.7
    // of the height: 14 for a button 20 high.
    return getTextButtonFontForWidth (button, std::numeric_limits<int>::max(), buttonHeight);
}

int LookAndFeel::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    const auto font = getUnsqueezedTextButtonFont (button, buttonHeight);
    // The text is padded by one button height in total.
    return (int) std::ceil (font.getStringWidthFloat (button.getButtonText())) + buttonHeight;
}

juce::Font LookAndFeel::getTextButtonFontForWidth (juce::TextButton& button, int buttonWidth, int buttonHeight) const
{
    const auto height = (float) buttonHeight;

    // The header's buttons are short: their text fills them rather than fitting the width.
    if (button.findParentComponentOfClass<PluginHeaderComponent>() != nullptr)
        return plainFont.withHeight (juce::jmax (height * headerButtonFontProportion, smallestHeaderButtonFont));

    // At height 30, text 200 wide in a button 100 wide fits at 15; 15 × 0.9 = 13.5 is under the
    // cap of 21, so the font is 13.5 high.
    const auto fit = getFontHeightToFit (plainFont, buttonWidth, buttonHeight, button.getButtonText());
    return plainFont.withHeight (juce::jmin ((float) fit * fittedButtonFontProportion, height * maximumButtonFontProportion));
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return plainFont;
}

//==============================================================================
namespace
{
/** The area for the alert's icon: a square in the room the alert leaves left of its text, from the
    text's top down to the alert's buttons and fields at most. */
juce::Rectangle<int> getAlertIconArea (const juce::AlertWindow& alert, juce::Rectangle<int> bounds)
{
    // Starts at the alert's bottom and rises to the top of the highest visible button or field.
    auto bottom = bounds.getBottom();
    for (auto* child : alert.getChildren())
        if (child->isVisible() && dynamic_cast<juce::Label*> (child) == nullptr) // the label only speaks the message to screen readers
            bottom = juce::jmin (bottom, child->getY());

    // The square is at most 56 wide and ends 12 above that bottom. With the first button at 100 it
    // is 56, placed 12 in; with the button at 70 it shrinks to 28, placed 26 in. A negative size
    // becomes an empty area.
    const auto size = juce::jmin (alertIconColumnWidth - 2 * alertIconMargin, bottom - alertIconMargin - alertTextTop);
    return { bounds.getX() + (alertIconColumnWidth - size) / 2, alertTextTop, juce::jmax (0, size), juce::jmax (0, size) };
}

/** The framework's alert icons (a triangle with "!", a disc with "i" or "?"), drawn inside the area. */
void drawAlertIcon (juce::Graphics& g, juce::MessageBoxIconType type, juce::Rectangle<float> area)
{
    juce::Path icon;
    // The warning icon keeps "!"; every other icon type is a disc with "i" for info and "?"
    // otherwise.
    juce::juce_wchar character = U'!';

    if (type == juce::MessageBoxIconType::WarningIcon)
    {
        icon.addTriangle (area.getCentreX(), area.getY(), area.getRight(), area.getBottom(), area.getX(), area.getBottom());
        icon = icon.createPathWithRoundedCorners (warningIconCornerSize);
        g.setColour (juce::Colour (warningIconArgb));
    }
    else
    {
        icon.addEllipse (area);
        character = type == juce::MessageBoxIconType::InfoIcon ? U'i' : U'?';
        g.setColour (juce::Colour (infoIconArgb));
    }

    juce::GlyphArrangement glyph;
    // The character is fitted into the area at 0.9 of its height, in bold, on one line, and added
    // to the same path as the shape.
    glyph.addFittedText ({ area.getHeight() * alertIconCharacterProportion, juce::Font::bold }, juce::String::charToString (character),
                         area.getX(), area.getY(), area.getWidth(), area.getHeight(), juce::Justification::centred, 1);
    glyph.createPath (icon);
    icon.setUsingNonZeroWinding (false); // the character is cut out of the shape

    g.fillPath (icon);
}
} // namespace

void LookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>&, juce::TextLayout& textLayout)
{
    // The framework's alert box, but with the icon beside the text, where the alert's layout leaves
    // room for it: the framework's own draws it larger than that room, partly off the alert.
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    // The outline is drawn first on the full bounds. The clip then keeps the fill, icon and text
    // at least one pixel in from the edge.
    g.drawRoundedRectangle (alert.getLocalBounds().toFloat(), alertCornerSize, alertOutlineThickness);

    const auto bounds = alert.getLocalBounds().reduced (1);
    g.reduceClipRegion (bounds);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), alertCornerSize);

    auto textLeft = bounds.getX();

    // An alert without an icon keeps the full width for text. With an icon, the text moves right
    // by the whole icon column, even when the icon area came out empty.
    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        const auto iconArea = getAlertIconArea (alert, bounds);
        if (! iconArea.isEmpty())
            drawAlertIcon (g, alert.getAlertType(), iconArea.toFloat());
        textLeft += alertIconColumnWidth;
    }

    g.setColour (alert.findColour (juce::AlertWindow::textColourId));
    // The text runs from alertTextTop down to the gap above the button row.
    textLayout.draw (g, juce::Rectangle<int> (textLeft, alertTextTop, bounds.getWidth(),
                                              bounds.getHeight() - getAlertWindowButtonHeight() - alertTextGapAboveButtons)
                            .toFloat());
}

//==============================================================================
void LookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // The framework fills an alert's field in the look's field colour, which its colour schemes
    // give the alert's background too, and marks the field only by a line under it in the combo
    // boxes' outline colour, which a look whose combo boxes have no outline leaves out. Our alerts
    // set the field off from the alert itself, whatever the look's other colours.
    if (auto* alert = getAlertOfField (editor))
    {
        g.setColour (alert->findColour (juce::AlertWindow::backgroundColourId).contrasting (alertFieldContrast));
        g.fillRect (0, 0, width, height);
        return;
    }

    juce::LookAndFeel_V4::fillTextEditorBackground (g, width, height, editor);
}

void LookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& editor)
{
    // Framed like the alert itself, a little heavier while it has the keyboard focus.
    if (auto* alert = getAlertOfField (editor))
    {
        g.setColour (alert->findColour (juce::AlertWindow::outlineColourId));
        // Two pixels while the field or one of its children has the focus, one otherwise.
        g.drawRect (0, 0, width, height, editor.hasKeyboardFocus (true) ? focusedAlertFieldOutlineThickness : 1);
        return;
    }

    juce::LookAndFeel_V4::drawTextEditorOutline (g, width, height, editor);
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
    // The base class places the caret first; only its width is then replaced, clamped so that a
    // negative width becomes zero.
    juce::CaretComponent::setCaretPosition (characterArea);
    setBounds (characterArea.withWidth (juce::jmax (0, caretWidth)));
}

//==============================================================================
int getFontHeightToFit (const juce::Font& font, int maximumWidth, int height, const juce::String& text)
{
    // Measured at the full height with no horizontal squeeze.
    const auto sized = font.withHeight ((float) height).withHorizontalScale (1.0f);
    const auto textWidth = (int) std::ceil (sized.getStringWidthFloat (text));

    // Text that is too wide scales the height by maximumWidth / textWidth, truncated: height 30
    // with text 200 wide in 100 gives 15. Text that fits keeps the full height.
    if (textWidth > maximumWidth)
        return (int) ((float) height * ((float) maximumWidth / (float) textWidth));

    return height;
}

bool isVerticalSliderStyle (juce::Slider::SliderStyle style)
{
    // The vertical linear, bar, two-value and three-value styles; rotary and horizontal styles are
    // not vertical.
    return style == juce::Slider::LinearVertical
        || style == juce::Slider::LinearBarVertical
        || style == juce::Slider::TwoValueVertical
        || style == juce::Slider::ThreeValueVertical;
}

juce::AlertWindow* getAlertOfField (const juce::Component& component)
{
    auto* editor = dynamic_cast<const juce::TextEditor*> (&component);
    // Only an editable text editor whose direct parent is an alert counts as a field; a read-only
    // editor, or one nested deeper, gives null.
    return editor != nullptr && ! editor->isReadOnly() ? dynamic_cast<juce::AlertWindow*> (editor->getParentComponent()) : nullptr;
}

} // namespace vl::pluginCore
