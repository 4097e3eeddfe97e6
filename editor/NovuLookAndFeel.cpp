/*
 * Implements Novu's look-and-feel. The constructor sets a palette derived mostly from one base
 * colour and one accent, and the overrides draw buttons, tick discs, icon buttons, popup menus,
 * the window frame, knobs, faders and slider value boxes. Most shapes get a drop shadow whose
 * offset follows the component's enabled, hover, pressed and right-click state, so a pressed
 * control appears to sit flat. A slider flagged "buttonSlider" on itself or its parent is laid out
 * and drawn as a button with arrows rather than a knob. SliderLabelComp, the value box of each
 * slider, passes its mouse events on to a rotary parent slider, and for a PitchNoteSlider it opens
 * the interval menu.
 */
#include "NovuLookAndFeel.h"
#include "NovuIcons.h"
#include "PitchNoteSlider.h"

namespace
{
// The base surface colour: most palette entries below, and the fill behind button sliders, are
// derived from it by darkening, brightening or contrasting.
constexpr juce::uint32 surfaceArgb = 0xff3a3a3a;
constexpr float accentBrightening = 0.4f;


// Drop shadows
constexpr float controlShadowAlpha = 0.2f;
constexpr int controlShadowRadius = 1;
constexpr int iconShadowRadius = 2;
// Icon shadow opacity by state, chosen in drawDrawableButton: toggled on is strongest, then
// hovered, then idle.
constexpr float iconShadowAlphaOn = 0.8f;
constexpr float iconShadowAlphaOver = 0.6f;
constexpr float iconShadowAlphaOff = 0.4f;

// Buttons
constexpr float buttonInset = 2.0f;
constexpr float buttonCornerSize = 6.0f;
constexpr float buttonOutlineContrast = 0.1f;
constexpr float headerButtonOutlineContrast = 0.02f; // the header's dark strip needs only a hint of an edge
// How far disabled text and tick discs are darkened, so they stay readable but clearly inactive.
constexpr float disabledDarkening = 0.4f;
constexpr float idleButtonTextDarkening = 0.1f;
// Tick disc diameter as a share of the toggle's height. The label starts 2.2 disc widths from the
// left, for example height 20 gives a 14-pixel disc and text at x = 31.
constexpr float tickBoxProportion = 0.7f;
constexpr float toggleTextFontProportion = 0.9f;
constexpr float toggleTextIndentProportion = 2.2f;

// Popup menus
constexpr float minimumMenuFontHeight = 11.0f;
// The menu font height is the editor width divided by 40, never below 11. An 800-pixel editor
// gives 20, and a 400-pixel one gives 10, which is raised to 11.
constexpr float editorWidthPerMenuFontHeight = 40.0f;
constexpr float menuCornerSize = 4.0f;
constexpr float menuTextProportion = 0.75f;
constexpr float inactiveItemOpacity = 0.4f;
constexpr int menuBorderSize = 3;

// Window frame
constexpr float resizerDotProportion = 0.22f;
// The resizer dots are brightened by this amount under the mouse and darkened by it otherwise.
constexpr float resizerShade = 0.2f;
constexpr float frameContrast = 0.2f;
constexpr float frameCornerSize = 3.0f;

// Caret width in pixels, passed to MyCaretComponent.
constexpr int novuCaretWidth = 2;

// Sliders
constexpr float knobInset = 4.0f;
// The ring thickness scales with the diameter. A 50-pixel knob gets a 4-pixel ring.
constexpr float ringThicknessProportion = 0.08f;
constexpr float capCornerProportion = 0.4f;
constexpr float trackHoverBrightening = 0.15f;
constexpr float thumbHoverBrightening = 0.06f;
constexpr float ringHoverBlend = 0.3f;
constexpr float disabledSliderAlpha = 0.5f;
constexpr float disabledThumbDarkening = 0.4f;
constexpr float buttonSliderCornerProportion = 0.3f;
constexpr float buttonSliderOutlineDarkening = 0.15f;
constexpr juce::uint32 buttonSliderTextArgb = 0xff333333;
// Fader thickness as a share of the slider's width: thin when a text box shares the width, thicker
// without one. A 30-pixel slider gives 2 or about 8.6 pixels, and the result is never below 1.
constexpr float faderThicknessWithTextBox = 1.0f / 15.0f;
constexpr float faderThicknessWithoutTextBox = 1.0f / 3.5f;
constexpr float faderCornerProportion = 0.4f;
// The rotary value box is centred on the knob at 80 % of its width and 25 % of its height.
constexpr float knobTextBoxWidth = 0.8f;
constexpr float knobTextBoxHeight = 0.25f;
// A button slider's box is widened by this share of the slider width on each side.
constexpr float buttonSliderTextBoxGrowth = 0.05f;
constexpr int valueBoxEditorIndent = 4;

// A context-menu gesture is either the right button or the Ctrl+Alt combination recognised by the
// core library.
bool isRightClickGesture (const juce::ModifierKeys& modifiers)
{
    return modifiers.isRightButtonDown() || vl::pluginCore::isCtrlAltDown (modifiers);
}

// Hover effects apply only to enabled components, and hovering a child (such as the value box)
// counts as hovering the parent.
bool isMouseOverEnabled (const juce::Component& component)
{
    return component.isEnabled() && component.isMouseOverOrDragging (true);
}

bool isRotaryStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::Rotary
        || style == juce::Slider::RotaryHorizontalDrag
        || style == juce::Slider::RotaryVerticalDrag
        || style == juce::Slider::RotaryHorizontalVerticalDrag;
}

bool isHorizontalStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearHorizontal
        || style == juce::Slider::LinearBar
        || style == juce::Slider::TwoValueHorizontal
        || style == juce::Slider::ThreeValueHorizontal;
}

// In the bar styles the value text fills the whole slider, so the text box takes the full bounds
// in getSliderLayout.
bool isBarStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
}

// Asks the core library's animator for the component's hover level, with a target of 1 while
// hovered and 0 otherwise. Callers multiply their hover brightening by this level.
float getHoverLevel (const juce::Component& component, bool mouseOver)
{
    return vl::pluginCore::ComponentMouseAnimator::getHoverLevel (component, mouseOver ? 1.0f : 0.0f);
}

// Upper-cases only the first character, so "save" becomes "Save". An empty text stays empty.
juce::String withCapitalisedFirstLetter (const juce::String& text)
{
    return text.substring (0, 1).toUpperCase() + text.substring (1);
}

// Like shrinking the rectangle by dx on the left and right and dy on the top and bottom, but the
// size is clamped at zero. For example, a width of 6 with dx 4 gives x + 4 and width 0.
juce::Rectangle<int> reducedClamped (juce::Rectangle<int> area, int dx, int dy)
{
    return { area.getX() + dx, area.getY() + dy,
             juce::jmax (0, area.getWidth() - 2 * dx), juce::jmax (0, area.getHeight() - 2 * dy) };
}
} // namespace

//==============================================================================
NovuLookAndFeel::NovuLookAndFeel()
    : baseColour (surfaceArgb),
      accentColour (juce::Colours::lightblue.brighter (accentBrightening))
{
    // The fully contrasting counterpart of the base colour, used for display and tooltip text.
    const auto white = baseColour.contrasting (1.0f);
    const auto transparent = juce::Colours::transparentBlack;

    // Combo box parts other than the text are transparent, so a combo box shows only its orange
    // text over whatever lies beneath.
    setColour (juce::Label::backgroundColourId, transparent);
    setColour (juce::Label::textColourId, accentColour);
    setColour (juce::TextButton::buttonColourId, baseColour);
    setColour (juce::TextButton::buttonOnColourId, accentColour);
    setColour (juce::TextButton::textColourOffId, accentColour);
    setColour (juce::TextButton::textColourOnId, baseColour);
    setColour (juce::ToggleButton::textColourId, accentColour);
    setColour (juce::Slider::backgroundColourId, baseColour);
    setColour (juce::Slider::trackColourId, baseColour.contrasting (0.15f));
    setColour (juce::Slider::thumbColourId, accentColour);
    setColour (juce::Slider::textBoxOutlineColourId, transparent);
    setColour (juce::Slider::textBoxHighlightColourId, accentColour);
    setColour (juce::ComboBox::backgroundColourId, transparent);
    setColour (juce::ComboBox::textColourId, juce::Colours::orange);
    setColour (juce::ComboBox::outlineColourId, transparent);
    setColour (juce::ComboBox::buttonColourId, transparent);
    setColour (juce::ComboBox::arrowColourId, transparent);
    // The popup background is slightly darker than the base and nearly opaque, with alpha 250 of
    // 255.
    setColour (juce::PopupMenu::backgroundColourId, baseColour.darker (0.05f).withAlpha ((juce::uint8) 250));
    setColour (juce::PopupMenu::textColourId, baseColour.contrasting (0.9f));
    // The section-header text uses the base colour because drawPopupMenuSectionHeader fills the
    // header row with a strong contrast of it, inverting the item rows.
    setColour (juce::PopupMenu::headerTextColourId, baseColour);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accentColour);
    setColour (juce::PopupMenu::highlightedTextColourId, baseColour);
    setColour (juce::ScrollBar::thumbColourId, baseColour.contrasting (0.2f));
    setColour (vl::pluginCore::UpdateChangeLogComponent::backgroundColourId, baseColour.darker (0.1f));
    setColour (vl::pluginCore::DisplayTextComponent::backgroundColourId, baseColour.darker (0.4f));
    setColour (vl::pluginCore::DisplayTextComponent::textColourId, white);
    setColour (vl::pluginCore::TooltipDisplayComponent::backgroundColourId, baseColour);
    setColour (vl::pluginCore::TooltipDisplayComponent::textColourId, white.darker (0.4f));
    setColour (vl::pluginCore::TooltipDisplayComponent::highlightColourId, white.brighter (0.4f));
    setColour (vl::pluginCore::TooltipDisplayComponent::idleTextColourId, juce::Colours::lightcoral);
    // The header, presets bar and footer share one background so they read as a single frame
    // around the main panel.
    setColour (vl::pluginCore::PluginHeaderComponent::backgroundColourId, baseColour.darker (0.05f));
    setColour (vl::pluginCore::PresetsBar::backgroundColourId, baseColour.darker (0.05f));
    setColour (vl::pluginCore::PluginFooterComponent::backgroundColourId, baseColour.darker (0.05f));
}

//==============================================================================
juce::Point<int> NovuLookAndFeel::getShadowOffset (const juce::Component& component) const
{
    // The checks run in order of priority. Disabled controls get no shadow. While a right-click
    // gesture is held, the resting offset is kept even when pressed, so a context click does not
    // look like a press. A press flattens the shadow to zero, hover deepens it to (1, 2), and the
    // rest state is (1, 1).
    if (! component.isEnabled())
        return { 0, 0 };

    if (isRightClickGesture (juce::ModifierKeys::currentModifiers))
        return { 1, 1 };

    if (component.isMouseButtonDown (true))
        return { 0, 0 };

    if (component.isMouseOverOrDragging (true))
        return { 1, 2 };

    return { 1, 1 };
}

bool NovuLookAndFeel::isButtonSlider (const juce::Component& component)
{
    // The flag is read from the component or its direct parent only, so a slider's value label
    // counts as part of a button slider but a grandchild does not.
    if (static_cast<bool> (component.getProperties()["buttonSlider"]))
        return true;

    if (auto* parent = component.getParentComponent())
        return static_cast<bool> (parent->getProperties()["buttonSlider"]);

    return false;
}

void NovuLookAndFeel::drawDropShadow (juce::Graphics& g, const juce::Path& shape, float alpha, int radius,
                                      const juce::Component& component) const
{
    // The shadow is black at the given alpha, and its offset comes from getShadowOffset, so every
    // control's shadow reacts to the same states.
    juce::DropShadow (juce::Colours::black.withAlpha (alpha), radius, getShadowOffset (component)).drawForPath (g, shape);
}

//==============================================================================
juce::Path NovuLookAndFeel::getReverseIconPath()
{
    // Each call decodes the icon data into a new path. The same holds for the two loaders below.
    return vl::pluginCore::loadPathFromData (NovuIcons::reverseIconData, NovuIcons::reverseIconSize);
}

juce::Path NovuLookAndFeel::getFreezeIconPath()
{
    return vl::pluginCore::loadPathFromData (NovuIcons::freezeIconData, NovuIcons::freezeIconSize);
}

juce::Path NovuLookAndFeel::getProductLogoPath()
{
    return vl::pluginCore::loadPathFromData (NovuIcons::productLogoData, NovuIcons::productLogoSize);
}

//==============================================================================
void NovuLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                            bool, bool shouldDrawButtonAsDown)
{
    // A disabled button draws no body, outline or shadow, so only its darkened text remains.
    if (! button.isEnabled())
        return;

    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();

    juce::Path body;
    // The body is inset 2 pixels on every side, and its size is clamped at zero for tiny buttons.
    body.addRoundedRectangle (buttonInset, buttonInset, juce::jmax (w - 2 * buttonInset, 0.0f),
                              juce::jmax (h - 2 * buttonInset, 0.0f), buttonCornerSize);

    drawDropShadow (g, body, controlShadowAlpha, controlShadowRadius, button);
    g.setColour (backgroundColour);
    g.fillPath (body);

    // Hover shows through the shadow offset, so only a pressed button loses its outline.
    if (! shouldDrawButtonAsDown)
    {
        // Buttons inside the plugin header get a fainter outline than those elsewhere.
        const auto inHeader = button.findParentComponentOfClass<vl::pluginCore::PluginHeaderComponent>() != nullptr;
        g.setColour (backgroundColour.contrasting (inHeader ? headerButtonOutlineContrast : buttonOutlineContrast));
        g.drawRoundedRectangle (buttonInset + 0.5f, buttonInset + 0.5f, juce::jmax (w - 2 * buttonInset - 1, 0.0f),
                                juce::jmax (h - 2 * buttonInset - 1, 0.0f), buttonCornerSize, 1.0f);
    }
}

int NovuLookAndFeel::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    const auto font = getUnsqueezedTextButtonFont (button, buttonHeight);
    // The width is the text width rounded up, plus 0.8 times the height as padding. For example,
    // text measuring 53.2 pixels at height 20 gives 54 + 16 = 70.
    return (int) std::ceil (font.getStringWidthFloat (button.getButtonText())) + (int) (0.8f * (float) buttonHeight);
}

void NovuLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                      bool shouldDrawButtonAsHighlighted, bool)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    const auto font = getTextButtonFont (button, h);
    g.setFont (font);

    // A toggled-on button always uses the "on" text colour. Otherwise the text is darkened:
    // strongly when disabled, slightly when idle, and not at all when highlighted.
    if (button.getToggleState())
    {
        g.setColour (button.findColour (juce::TextButton::textColourOnId));
    }
    else
    {
        const auto darkening = ! button.isEnabled()          ? disabledDarkening
                             : shouldDrawButtonAsHighlighted ? 0.0f
                                                             : idleButtonTextDarkening;
        const auto colour = button.findColour (juce::TextButton::textColourOffId).darker (darkening);

        // The "lightShadow" property replaces the flat colour with a vertical gradient: brighter
        // by 0.2 at 30 % of the height, fading to brighter by 0.1 at 35 %.
        if (static_cast<bool> (button.getProperties()["lightShadow"]))
            g.setGradientFill (juce::ColourGradient::vertical (colour.brighter (0.2f), 0.3f * (float) h,
                                                               colour.brighter (0.1f), 0.35f * (float) h));
        else
            g.setColour (colour);
    }

    // For example, a 80 x 20 button whose font gives fontHeight 9 gets yIndent min(4, 6) = 4 and
    // cornerSize 10. Its side indents are min(9, 2 + 5) = 7, or min(9, 2 + 2) = 4 on a side
    // connected to another button.
    const auto yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) h));
    const auto cornerSize = juce::jmin (w, h) / 2;
    const auto fontHeight = (int) (font.getHeight() * 0.6f);
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));

    // The text is fitted in the remaining area on at most two lines.
    g.drawFittedText (withCapitalisedFirstLetter (button.getButtonText()),
                      leftIndent, yIndent, w - leftIndent - rightIndent, h - 2 * yIndent,
                      juce::Justification::centred, 2);
}

void NovuLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto h = (float) button.getHeight();
    const auto boxSize = tickBoxProportion * h;

    // The disc is drawn one disc-width in from the left and vertically centred.
    drawTickBox (g, button, boxSize, (h - boxSize) * 0.5f, boxSize, boxSize, button.getToggleState(),
                 button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    if (button.getButtonText().isEmpty())
        return;

    const auto colour = button.findColour (juce::ToggleButton::textColourId)
                            .darker (button.isEnabled() ? 0.0f : disabledDarkening);
    const auto& properties = button.getProperties();

    // The "knobShadow" property gives the text a subtle gradient from slightly darker at 45 % of
    // the height to the plain colour at 55 %, and "lightShadow" gives a slightly brighter band at
    // the top. Without either flag the colour is flat.
    if (static_cast<bool> (properties["knobShadow"]))
        g.setGradientFill (juce::ColourGradient::vertical (colour.darker (0.07f), 0.45f * h, colour, 0.55f * h));
    else if (static_cast<bool> (properties["lightShadow"]))
        g.setGradientFill (juce::ColourGradient::vertical (colour.brighter (0.02f), 0.3f * h, colour, 0.35f * h));
    else
        g.setColour (colour);

    // The label font height is 90 % of the button height, rounded to whole pixels.
    g.setFont (plainFont.withHeight (std::round (toggleTextFontProportion * h)));

    const auto textX = juce::roundToInt (toggleTextIndentProportion * boxSize);
    // The text is fitted between the disc's indent and a 2-pixel right margin, on up to 10 lines.
    g.drawFittedText (button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                      juce::Justification::centredLeft, 10);
}

void NovuLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                   bool ticked, bool, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The component's own state decides, not the flag passed in.
    const auto enabled = component.isEnabled();
    // Disabled components are darkened here, but the hover brightening of the accent is suppressed
    // only when the component is disabled.
    const auto darkening = enabled ? 0.0f : disabledDarkening;

    juce::Path box;
    // The shadow follows the full ellipse, while the visible disc below is inset within it.
    box.addEllipse (x, y, w, h);
    drawDropShadow (g, box, controlShadowAlpha, controlShadowRadius, component);

    // No tick mark: the disc's colour is the state.
    if (ticked || shouldDrawButtonAsDown)
        g.setColour (accentColour.brighter (shouldDrawButtonAsHighlighted && enabled ? 0.4f : 0.0f).darker (darkening));
    else
        g.setColour (findColour (juce::Slider::trackColourId).brighter (shouldDrawButtonAsHighlighted ? 0.15f : 0.0f).darker (darkening));

    // The disc is inset by w / 8 on every side. Both the horizontal and the vertical inset use w,
    // so a non-square box keeps even margins. A 14-pixel box gives a 10.5-pixel disc at a
    // 1.75-pixel inset.
    g.fillEllipse (x + w / 8, y + w / 8, juce::jmax (0.75f * w, 0.0f), juce::jmax (h - w / 4, 0.0f));
}

void NovuLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool, bool)
{
    // A button without a current image gets no shadow.
    auto* image = button.getCurrentImage();

    if (image == nullptr)
        return;

    // Only the shadow: the image draws itself as the button's child.
    const auto alpha = button.getToggleState()    ? iconShadowAlphaOn
                     : button.isMouseOver (false) ? iconShadowAlphaOver
                                                  : iconShadowAlphaOff;
    // The shadow follows the image's outline, and its alpha follows the button state: toggled on,
    // then hovered, then idle.
    drawDropShadow (g, image->getOutlineAsPath(), alpha, iconShadowRadius, button);
}

//==============================================================================
juce::CaretComponent* NovuLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    // The caret width comes from novuCaretWidth. When there is no focus owner, the caret keeps its
    // default colour.
    auto* caret = new MyCaretComponent (keyFocusOwner, novuCaretWidth);

    // A colour between the selection's two would vanish into an alert's field, which is set off
    // from the alert rather than drawn in our palette: there the caret is as bright as the text.
    if (keyFocusOwner != nullptr && vl::pluginCore::getAlertOfField (*keyFocusOwner) != nullptr)
        caret->setColour (juce::CaretComponent::caretColourId, keyFocusOwner->findColour (juce::TextEditor::textColourId));
    else if (keyFocusOwner != nullptr)
        caret->setColour (juce::CaretComponent::caretColourId,
                          juce::Colour::contrasting (keyFocusOwner->findColour (juce::TextEditor::highlightColourId),
                                                     keyFocusOwner->findColour (juce::TextEditor::highlightedTextColourId)));

    return caret;
}

//==============================================================================
juce::Font NovuLookAndFeel::getPopupMenuFont()
{
    // editorWidth is read at each call, so menus opened after the editor is resized get a matching
    // font.
    return plainFont.withHeight (juce::jmax (minimumMenuFontHeight, (float) editorWidth / editorWidthPerMenuFontHeight));
}

int NovuLookAndFeel::getPopupMenuBorderSize()
{
    return menuBorderSize;
}

void NovuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, menuCornerSize);
}

void NovuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                 int& idealWidth, int& idealHeight)
{
    // A separator row is 50 pixels wide and a tenth of the standard item height tall, or 10 when
    // no standard height is given.
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    const auto font = getPopupMenuFont();
    // Without a standard height, the row is 0.8 times the menu font height. Text is measured at 75
    // % of the row height, and the width is at least twice the row height. For example, a font of
    // 20 gives a row of 16, and text measuring 40 at 12 pixels gives max(32, 56) = 56.
    const auto height = standardMenuItemHeight > 0 ? standardMenuItemHeight : juce::roundToInt (0.8f * font.getHeight());
    const auto textWidth = (int) std::ceil (font.withHeight (menuTextProportion * (float) height).getStringWidthFloat (text));

    idealHeight = height;
    idealWidth = juce::jmax (2 * height, height + textWidth);
}

void NovuLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                  const juce::String& sectionName)
{
    // The inverse of the item rows: a light row with dark text.
    const auto headerText = findColour (juce::PopupMenu::headerTextColourId);
    // The row is filled with a strong contrast of the header text colour, so the header appears
    // inverted against the ordinary items.
    g.setColour (headerText.contrasting (0.9f));
    g.fillRect (area);

    g.setFont (getPopupMenuFont());
    g.setColour (headerText);

    // The border is 20 % of the row height. A 20-pixel row gets 4 pixels of left indent and 2 on
    // top, and the text sits bottom-left.
    const auto border = (int) (0.2f * (float) area.getHeight());
    g.drawFittedText (sectionName, area.getX() + border, area.getY() + border / 2,
                      area.getWidth() - border, area.getHeight() - border, juce::Justification::bottomLeft, 1);
}

void NovuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                         const juce::String& text, const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour* textColour)
{
    // Items with an icon are drawn entirely by the stock V4 look, so they skip the layout below.
    if (icon != nullptr)
    {
        juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                                 text, shortcutKeyText, icon, textColour);
        return;
    }

    if (isSeparator)
    {
        // The separator is a 1-pixel line near the vertical middle of the row, inset 4 pixels at
        // each end. A 10-pixel row puts it at offset 4.
        const auto r = reducedClamped (area, 4, 0);
        const auto offset = juce::jmin (r.getHeight(), r.getHeight() / 2 - 1);
        g.setColour (findColour (juce::PopupMenu::backgroundColourId).contrasting (0.15f));
        g.fillRect (r.getX(), r.getY() + offset, r.getWidth(), juce::jmin (1, r.getHeight() - offset));
        return;
    }

    auto normalText = findColour (juce::PopupMenu::textColourId);
    const auto highlightedText = findColour (juce::PopupMenu::highlightedTextColourId);
    auto highlightedBackground = findColour (juce::PopupMenu::highlightedBackgroundColourId);
    // A ticked item with a submenu is not filled but shows a marker bar. A ticked item is never
    // dimmed, even when it is inactive.
    const auto tickedItem = isTicked && ! hasSubMenu;
    const auto dimmed = ! isActive && ! isTicked;

    // An item's own colour replaces the normal text colour, unless the item is a filled ticked
    // item. It also replaces the highlight background when the item is ticked or highlighted, so
    // the fill, tint and marker take the item's colour.
    if (textColour != nullptr)
    {
        if (! tickedItem)
            normalText = *textColour;
        if (isTicked || isHighlighted)
            highlightedBackground = *textColour;
    }

    auto r = reducedClamped (area, 3, 3);
    // s is 40 % of the row height. It sets the left margin and the width of the submenu marker.
    const auto s = (int) (0.4f * (float) area.getHeight());

    // A ticked item is filled solid. A highlighted item gets a 20 % tint of the same colour on
    // top, so a ticked and highlighted item shows both.
    if (tickedItem)
    {
        g.setColour (highlightedBackground);
        g.fillRect (r);
    }

    if (isHighlighted)
    {
        g.setColour (highlightedBackground.withAlpha (0.2f));
        g.fillRect (r);
    }

    auto markerShift = 0;

    // A highlighted or ticked submenu item gets a vertical bar s / 2 wide, starting s / 4 from the
    // left. markerShift later moves the text past it.
    if (hasSubMenu && (isHighlighted || isTicked))
    {
        markerShift = s / 4;
        g.setColour (highlightedBackground);
        g.fillRect (r.getX() + markerShift, r.getY(), juce::jmax (s / 2, 0), r.getHeight());
    }

    const auto menuFont = getPopupMenuFont();
    const auto fitted = vl::pluginCore::getFontHeightToFit (menuFont, area.getWidth(), area.getHeight(), text);
    // The font is the largest height that fits the text in the row, but never more than 75 % of
    // the row height.
    g.setFont (menuFont.withHeight (juce::jmin ((float) fitted, menuTextProportion * (float) area.getHeight())));

    // Submenu items reserve a full s on the left for their marker bar, and other items reserve
    // half of it.
    r.removeFromLeft (juce::jmin (r.getWidth(), hasSubMenu ? s : s / 2));

    if (hasSubMenu)
    {
        g.setColour (tickedItem ? highlightedText : normalText);
        if (dimmed)
            g.setOpacity (inactiveItemOpacity);

        // The right-pointing arrow is 60 % of the font ascent tall. Its width is taken off the
        // right of the text area, so long text cannot run under it.
        const auto arrowSize = menuFont.getAscent() * 0.6f;
        const auto arrowX = (float) r.removeFromRight (juce::jmin (r.getWidth(), (int) arrowSize)).getX();
        const auto centreY = (float) (r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.addTriangle (arrowX, centreY - arrowSize / 2, arrowX, centreY + arrowSize / 2,
                           arrowX + 0.6f * arrowSize, centreY);
        g.fillPath (arrow);
    }

    // Highlighted text is drawn in the highlight colour itself rather than on a solid fill, while
    // a ticked item uses the highlighted-text colour on its solid fill.
    g.setColour (tickedItem ? highlightedText : isHighlighted ? highlightedBackground
                                                              : normalText);
    if (dimmed)
        g.setOpacity (inactiveItemOpacity);

    // A further 3 pixels of padding, plus the marker shift for submenu items, keeps the text clear
    // of the bar.
    r.removeFromLeft (juce::jmin (3, r.getWidth()));
    r.removeFromLeft (juce::jmin (markerShift, r.getWidth()));
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut is right-aligned in the same area at 75 % of the item font height and 95 %
        // of its width.
        const auto font = g.getCurrentFont();
        g.setFont (font.withHeight (font.getHeight() * 0.75f).withHorizontalScale (0.95f));
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

//==============================================================================
void NovuLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    // The dot size is 22 % of the smaller side, rounded. A 16 x 16 resizer gives 4-pixel dots at
    // (8, 8), (8, 0) and (0, 8), which form a corner at the bottom right.
    const auto dot = (float) juce::roundToInt ((float) juce::jmin (w, h) * resizerDotProportion);
    const auto track = findColour (juce::Slider::trackColourId);
    g.setColour (isMouseOver || isMouseDragging ? track.brighter (resizerShade) : track.darker (resizerShade));

    const auto halfW = (float) w / 2;
    const auto halfH = (float) h / 2;
    g.fillEllipse (halfW, halfH, dot, dot);
    g.fillEllipse (halfW, 0.0f, dot, dot);
    g.fillEllipse (0.0f, halfH, dot, dot);
}

void NovuLookAndFeel::drawResizableFrame (juce::Graphics& g, int w, int h, const juce::BorderSize<int>& border)
{
    // A frame without a border draws nothing.
    if (border.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    // The interior is clipped out, so only the border strip is painted. The 0.5 offset puts the
    // 1-pixel outline on pixel centres.
    g.excludeClipRegion ({ border.getLeft(), border.getTop(), w - border.getLeftAndRight(), h - border.getTopAndBottom() });
    g.setColour (baseColour.contrasting (frameContrast));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0), frameCornerSize, 1.0f);
}

//==============================================================================
struct NovuLookAndFeel::RotaryColours
{
    // RotaryColours is computed once per rotary paint and shared by the knob and button-slider
    // drawing. over is the binary hover state, hover is the animated level, and alphaFactor halves
    // opacity when the slider is disabled.
    bool over;
    float hover;
    float alphaFactor;
    juce::Colour trackFill;
    juce::Colour thumbBase;
    juce::Colour thumbFill;
};

NovuLookAndFeel::RotaryColours NovuLookAndFeel::getRotaryColours (juce::Slider& slider) const
{
    RotaryColours result;
    result.over = isMouseOverEnabled (slider);
    result.hover = getHoverLevel (slider, result.over);

    const auto enabled = slider.isEnabled();
    result.alphaFactor = enabled ? 1.0f : disabledSliderAlpha;
    const auto darkening = enabled ? 0.0f : disabledThumbDarkening;

    // The track brightens in proportion to the hover level. The thumb is made translucent and
    // darkened when the slider is disabled.
    result.trackFill = slider.findColour (juce::Slider::trackColourId, true)
                           .brighter (trackHoverBrightening * result.hover)
                           .withMultipliedAlpha (result.alphaFactor);
    result.thumbBase = slider.findColour (juce::Slider::thumbColourId, true)
                           .withMultipliedAlpha (result.alphaFactor)
                           .darker (darkening);
    // The thumb fill brightens by a fixed step only while the mouse is over the slider, unlike the
    // track, which follows the animated level.
    result.thumbFill = result.thumbBase.brighter (result.over ? thumbHoverBrightening : 0.0f);
    return result;
}

juce::AffineTransform NovuLookAndFeel::getCapTransform (float angle, float centreX, float centreY, float radius)
{
    // Rotates by angle, measured clockwise from twelve o'clock as the rotary angles are, and moves
    // the origin to the point at that angle on a circle of the given radius. Angle 0 maps the
    // origin to (centreX, centreY - radius), and the local x axis points along the clockwise
    // direction.
    const auto c = std::cos (angle);
    const auto s = std::sin (angle);
    return { c, -s, centreX + radius * s,
             s, c, centreY - radius * c };
}

void NovuLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto rotary = getRotaryColours (slider);

    // Sliders flagged as button sliders ignore the angles and are drawn as a rounded button with
    // arrows.
    if (isButtonSlider (slider))
        drawButtonSlider (g, x, y, width, height, slider, rotary);
    else
        drawKnob (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider, rotary);
}

void NovuLookAndFeel::drawKnob (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                float startAngle, float endAngle, juce::Slider& slider,
                                const RotaryColours& rotary) const
{
    // The knob is a square of the smaller side minus the inset, centred in the given bounds.
    const auto diameter = (float) juce::jmin (width, height) - knobInset;
    const auto left = (float) x + ((float) width - diameter) / 2;
    const auto top = (float) y + ((float) height - diameter) / 2;

    // The value angle is a linear blend of the two ends. For example, sliderPos 0.5 between -2.4
    // and 2.4 gives 0.
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);
    const auto radius = diameter / 2;
    const auto thickness = ringThicknessProportion * diameter;
    const auto innerRadius = radius - thickness;
    // For a 50-pixel knob: radius 25, ring 4, inner radius 21 and proportion 0.84, which is the
    // hole size given to addPieSegment.
    const auto innerProportion = innerRadius / radius;
    const auto centreX = left + radius;
    const auto centreY = top + radius;

    juce::Path ring;
    // The full ring serves as both the shadow shape and the unfilled track.
    ring.addPieSegment (left, top, diameter, diameter, 0.0f, juce::MathConstants<float>::twoPi, innerProportion);
    drawDropShadow (g, ring, controlShadowAlpha, controlShadowRadius, slider);

    // Under the mouse the unfilled part of the ring shades off towards the value.
    if (rotary.over && endAngle > angle)
        g.setGradientFill ({ rotary.trackFill,
                             centreX + innerRadius * std::sin (endAngle), centreY - innerRadius * std::cos (endAngle),
                             rotary.trackFill.interpolatedWith (baseColour, ringHoverBlend * rotary.hover),
                             centreX + innerRadius * std::sin (angle), centreY - innerRadius * std::cos (angle),
                             false });
    else
        g.setColour (rotary.trackFill);
    g.fillPath (ring);

    auto arcStart = startAngle;
    // A "centered" slider with a double-click return value draws its arc from that default's
    // position instead of the start. A default at half the range fills from the top outwards in
    // either direction.
    if (static_cast<bool> (slider.getProperties()["centered"]) && slider.isDoubleClickReturnEnabled())
        arcStart = startAngle + (endAngle - startAngle) * (float) slider.valueToProportionOfLength (slider.getDoubleClickReturnValue());

    juce::Path arc;
    arc.addPieSegment (left, top, diameter, diameter, arcStart, angle, innerProportion);
    g.setColour (rotary.thumbFill);
    g.fillPath (arc);

    // Rounded ends of the value arc. A translucent thumb would show the overlap of a full square
    // with the arc, so it gets only the half that lies outside the arc.
    const auto opaque = rotary.thumbBase.getAlpha() == 255;
    // The caps are centred on the middle of the ring's thickness and are as wide as the ring.
    const auto capRadius = radius - thickness / 2;

    // The start cap sits at the range's start angle and extends before it, and the value cap
    // extends past the current angle.
    drawArcEnd (g, getCapTransform (startAngle, centreX, centreY, capRadius), thickness, opaque, true);
    drawArcEnd (g, getCapTransform (angle, centreX, centreY, capRadius), thickness, opaque, false);
}

void NovuLookAndFeel::drawArcEnd (juce::Graphics& g, const juce::AffineTransform& capTransform, float thickness,
                                  bool fullSquare, bool beforeTheArc)
{
    // In the cap's space x runs along the arc, so the half before the arc lies at negative x.
    const auto corner = capCornerProportion * thickness;
    const auto half = thickness / 2;
    juce::Path cap;

    // With the per-corner flags, the before-the-arc half rounds only its left corners and the
    // after-the-arc half only its right corners, so each half is rounded only at its outer end.
    if (fullSquare)
        cap.addRoundedRectangle (-half, -half, thickness, thickness, corner);
    else if (beforeTheArc)
        cap.addRoundedRectangle (-half, -half, half, thickness, corner, corner, true, false, true, false);
    else
        cap.addRoundedRectangle (0.0f, -half, half, thickness, corner, corner, false, true, false, true);

    // The transform is confined to this cap and is undone when the saved state goes out of scope.
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (capTransform);
    g.fillPath (cap);
}

void NovuLookAndFeel::drawButtonSlider (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider,
                                        const RotaryColours& rotary) const
{
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat();
    // The corner radius is 30 % of the height.
    const auto corner = buttonSliderCornerProportion * (float) height;

    juce::Path body;
    body.addRoundedRectangle (bounds, corner);

    // The shadow alpha is a quarter of the thumb alpha plus 0.25 when hovered or 0.2 otherwise,
    // capped at 1. An opaque thumb gives 0.5 or 0.45, and a disabled thumb at alpha 0.5 gives
    // 0.325 idle.
    const auto shadowAlpha = juce::jmin (1.0f, rotary.thumbBase.getFloatAlpha() * 0.25f + (rotary.over ? 0.25f : 0.2f));
    drawDropShadow (g, body, shadowAlpha, controlShadowRadius, slider);

    // The base colour is filled first, so a translucent disabled thumb blends over the panel
    // colour rather than over whatever lies beneath the slider.
    g.setColour (baseColour);
    g.fillPath (body);
    g.setColour (rotary.thumbFill);
    g.fillPath (body);

    // The outline is the thumb colour, darkened as the hover level rises and made translucent when
    // the slider is disabled.
    g.setColour (slider.findColour (juce::Slider::thumbColourId, true)
                     .darker (buttonSliderOutlineDarkening * rotary.hover)
                     .withMultipliedAlpha (rotary.alphaFactor));
    g.drawRoundedRectangle ((float) x + 0.5f, (float) y + 0.5f, (float) juce::jmax (width - 1, 0),
                            (float) juce::jmax (height - 1, 0), corner, 1.0f);

    // Up and down arrows in a strip one arrow-width in from the right edge.
    const auto arrowWidth = (float) height / 4;
    const auto arrowHeight = (float) height / 6;
    auto area = bounds;
    area.removeFromRight (juce::jmin (area.getWidth(), arrowWidth));
    const auto strip = area.removeFromRight (juce::jmin (area.getWidth(), arrowWidth));
    const auto arrowMiddle = strip.getCentreX();
    const auto arrowLeft = arrowMiddle - arrowWidth / 2;
    const auto centreY = (float) y + (float) height / 2;

    juce::Path arrows;
    arrows.addTriangle (arrowLeft, centreY - 0.5f, arrowLeft + arrowWidth, centreY - 0.5f,
                        arrowMiddle, centreY - arrowHeight - 0.5f);
    arrows.addTriangle (arrowLeft, centreY + 0.5f, arrowLeft + arrowWidth, centreY + 0.5f,
                        arrowMiddle, centreY + arrowHeight + 0.5f);
    // withAlpha replaces the text colour's own alpha, so the arrows are fully opaque when enabled
    // and half transparent when disabled.
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId)
                     .darker (buttonSliderOutlineDarkening * rotary.hover)
                     .withAlpha (rotary.alphaFactor));
    g.fillPath (arrows);
}

void NovuLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    // A slider whose text box has a non-zero width gets the thin track.
    const auto thickness = juce::jmax (1.0f, (float) width * (slider.getTextBoxWidth() != 0 ? faderThicknessWithTextBox : faderThicknessWithoutTextBox));
    const auto alphaFactor = slider.isEnabled() ? 1.0f : disabledSliderAlpha;
    const auto hover = getHoverLevel (slider, isMouseOverEnabled (slider));

    const auto trackFill = slider.findColour (juce::Slider::trackColourId)
                               .brighter (trackHoverBrightening * hover)
                               .withAlpha (alphaFactor);
    // The fill colour ignores hover; only the track brightens.
    const auto valueFill = slider.findColour (juce::Slider::thumbColourId).withAlpha (alphaFactor);
    // sliderPos is the value's pixel position along the track, rounded to whole pixels.
    const auto position = juce::roundToInt (sliderPos);

    juce::Rectangle<int> track;
    float corner = 0.0f;
    juce::Rectangle<int> value;

    if (vl::pluginCore::isVerticalSliderStyle (style))
    {
        // Centred on a pixel centre so that a thin track stays sharp.
        const auto centreX = (float) width / 2 - (width % 2 == 0 ? 0.5f : 0.0f);
        track = juce::Rectangle<float> ((float) x + centreX - thickness / 2, (float) y, thickness, (float) height)
                    .getSmallestIntegerContainer();
        corner = faderCornerProportion * thickness;
        // A vertical fader fills from the value position down to the track's bottom, so it grows
        // upwards as the value rises.
        value = { track.getX(), position, track.getWidth(), juce::jmax (track.getBottom() - position, 0) };
    }
    else
    {
        // The horizontal track starts at the slider's vertical centre and is as tall as that
        // centre offset.
        const auto centreY = (float) height / 2 - (height % 2 == 0 ? 0.5f : 0.0f);
        track = juce::Rectangle<float> ((float) x, (float) y + centreY, (float) width, centreY).getSmallestIntegerContainer();
        corner = faderCornerProportion * centreY;
        // A horizontal fader fills from the track's left edge to the value position. For example,
        // a track at x 2 and a position of 50 give a fill 48 wide.
        value = { juce::jmin (position, track.getX()), track.getY(), juce::jmax (position - track.getX(), 0), track.getHeight() };
    }

    juce::Path trackShape;
    trackShape.addRoundedRectangle (track.toFloat(), corner);
    drawDropShadow (g, trackShape, controlShadowAlpha, controlShadowRadius, slider);
    g.setColour (trackFill);
    g.fillPath (trackShape);

    g.setColour (valueFill);
    g.fillRoundedRectangle (value.toFloat(), corner);
}

int NovuLookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    // getSliderLayout leaves one pixel more than this radius free at each end of a linear track.
    return 1;
}

juce::Slider::SliderLayout NovuLookAndFeel::getSliderLayout (juce::Slider& slider)
{
    const auto w = slider.getWidth();
    const auto h = slider.getHeight();
    const auto style = slider.getSliderStyle();
    juce::Slider::SliderLayout layout;

    if (isRotaryStyle (style))
    {
        // The value sits in the middle of the knob.
        layout.sliderBounds = { 0, 0, w, h };
        const auto boxWidth = juce::roundToInt (knobTextBoxWidth * (float) w);
        const auto boxHeight = juce::roundToInt (knobTextBoxHeight * (float) h);
        layout.textBoxBounds = { (w - boxWidth) / 2, (h - boxHeight) / 2, boxWidth, boxHeight };

        if (isButtonSlider (slider))
        {
            // A button slider is drawn just around its text.
            const auto growth = juce::roundToInt (buttonSliderTextBoxGrowth * (float) w);
            layout.textBoxBounds = layout.textBoxBounds.withX (layout.textBoxBounds.getX() - growth)
                                       .withWidth (juce::jmax (0, boxWidth + 2 * growth));
            layout.sliderBounds = layout.textBoxBounds;
        }
        return layout;
    }

    const auto horizontal = isHorizontalStyle (style);
    // A horizontal slider's box is 35 % of the width and half the height. A vertical slider's box
    // is the full width and 15 % of the height.
    const auto boxWidth = juce::roundToInt ((float) w * (horizontal ? 0.35f : 1.0f));
    const auto boxHeight = juce::roundToInt ((float) h * (horizontal ? 0.5f : 0.15f));
    const auto position = slider.getTextBoxPosition();

    if (position != juce::Slider::NoTextBox)
    {
        // In a bar style the text covers the whole slider. Otherwise the box is placed on the
        // requested side, and any other position falls through to below.
        if (isBarStyle (style))
            layout.textBoxBounds = { 0, 0, w, h };
        else if (position == juce::Slider::TextBoxLeft)
            layout.textBoxBounds = { 0, 0, boxWidth, boxHeight };
        else if (position == juce::Slider::TextBoxRight)
            layout.textBoxBounds = { w - boxWidth, 0, boxWidth, boxHeight };
        else if (position == juce::Slider::TextBoxAbove)
            layout.textBoxBounds = { (w - boxWidth) / 2, 0, boxWidth, boxHeight };
        else
            layout.textBoxBounds = { (w - boxWidth) / 2, h - boxHeight, boxWidth, boxHeight };
    }

    layout.sliderBounds = { 0, 0, w, h };

    if (isBarStyle (style))
    {
        // Bars keep a 1-pixel margin on every side and skip the row reservation below.
        layout.sliderBounds = { 1, 1, juce::jmax (w - 2, 0), juce::jmax (h - 2, 0) };
        return layout;
    }

    // The text box takes its rows off the top for the left and right positions too.
    const auto rows = juce::jmin (h, boxHeight);
    if (position == juce::Slider::TextBoxBelow)
        layout.sliderBounds.removeFromBottom (rows);
    else if (position != juce::Slider::NoTextBox)
        layout.sliderBounds.removeFromTop (rows);
    else if (style == juce::Slider::TwoValueHorizontal || style == juce::Slider::ThreeValueHorizontal)
        layout.sliderBounds.removeFromBottom (rows);

    // For example, a 100 x 40 horizontal slider with its box on the right loses 20 rows from the
    // top, giving (0, 20, 100, 20). Insetting by 2 pixels at the ends and top and bottom gives (2,
    // 22, 96, 16).
    const auto thumbRoom = getSliderThumbRadius (slider) + 1;
    auto& bounds = layout.sliderBounds;

    if (horizontal)
        bounds = { bounds.getX() + thumbRoom, bounds.getY() + 2,
                   juce::jmax (bounds.getWidth() - 2 * thumbRoom, 0), juce::jmax (bounds.getHeight() - 4, 0) };
    else if (vl::pluginCore::isVerticalSliderStyle (style))
        bounds = { bounds.getX(), bounds.getY() + thumbRoom, bounds.getWidth(), juce::jmax (bounds.getHeight() - 2 * thumbRoom, 0) };

    return layout;
}

juce::Label* NovuLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* box = new vl::pluginCore::ComponentIgnoringRightButton<SliderLabelComp>();
    const auto style = slider.getSliderStyle();

    box->setTooltip (slider.getTooltip());
    // Horizontal sliders right-align their value, and others centre it. The decimal keyboard type
    // applies to on-screen keyboards.
    box->setJustificationType (isHorizontalStyle (style) ? juce::Justification::centredRight : juce::Justification::centred);
    box->setKeyboardType (juce::TextInputTarget::decimalKeyboard);

    const auto text = slider.findColour (juce::Slider::textBoxTextColourId);
    const auto background = slider.findColour (juce::Slider::textBoxBackgroundColourId);
    const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId);
    const auto highlight = slider.findColour (juce::Slider::textBoxHighlightColourId);

    box->setColour (juce::Label::textColourId, text);
    box->setColour (juce::Label::textWhenEditingColourId, text);
    // A bar's label is transparent so the bar shows through beneath the value, while the editing
    // background stays opaque.
    box->setColour (juce::Label::backgroundColourId, isBarStyle (style) ? juce::Colours::transparentBlack : background);
    box->setColour (juce::Label::outlineColourId, outline);
    box->setColour (juce::Label::backgroundWhenEditingColourId, background);
    box->setColour (juce::TextEditor::textColourId, text);
    box->setColour (juce::TextEditor::outlineColourId, outline);
    box->setColour (juce::TextEditor::focusedOutlineColourId, outline);
    box->setColour (juce::TextEditor::highlightColourId, highlight);
    box->setColour (juce::TextEditor::highlightedTextColourId, highlight.contrasting (0.8f));
    // A zero border makes the text fill exactly the bounds getSliderLayout gives it.
    box->setBorderSize (juce::BorderSize<int> (0));
    return box;
}

void NovuLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // Ordinary labels, and a button slider's label while it is being edited, use the core
    // library's drawing.
    if (! isButtonSlider (label) || label.isBeingEdited())
    {
        vl::pluginCore::LookAndFeel::drawLabel (g, label);
        return;
    }

    // The value text of a button slider: dark on the light button, clear of its arrows.
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // A disabled button slider's text and outline drop to 40 % opacity.
    const auto alpha = label.isEnabled() ? 1.0f : 0.4f;
    const auto font = getLabelFont (label);
    g.setFont (font);
    g.setColour (juce::Colour (buttonSliderTextArgb).withAlpha (alpha));

    const auto border = vl::pluginCore::LookAndFeel::getLabelBorderSize (label);
    const auto height = label.getHeight();
    // The text area is shifted left by a quarter of the label height, keeping the text clear of
    // the arrows at the right. A 24-pixel label shifts by 6.
    const juce::Rectangle<int> area (border.getLeft() - height / 4, border.getTop(),
                                     label.getWidth() - border.getLeftAndRight(), height - border.getTopAndBottom());
    // The line count allows as many lines as fit, but at least 2, and a minimum horizontal scale
    // of 1 prevents the text from being squeezed.
    g.drawFittedText (label.getText(), area, label.getJustificationType(),
                      juce::jmax (2, (int) ((float) area.getHeight() / font.getHeight())), 1.0f);

    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (label.getLocalBounds().toFloat(), 1.0f);
}

//==============================================================================
NovuLookAndFeel::SliderLabelComp::SliderLabelComp()
    : juce::Label ({}, {})
{
}

juce::Slider* NovuLookAndFeel::SliderLabelComp::getRotarySlider() const
{
    // Only a rotary parent counts. Value boxes of linear sliders keep ordinary label behaviour for
    // dragging and the wheel.
    auto* slider = findParentComponentOfClass<juce::Slider>();
    return slider != nullptr && isRotaryStyle (slider->getSliderStyle()) ? slider : nullptr;
}

void NovuLookAndFeel::SliderLabelComp::mouseEnter (const juce::MouseEvent&)
{
    // The parent slider is repainted on entering and leaving the box, because its hover look
    // includes hovering its children.
    if (auto* slider = findParentComponentOfClass<juce::Slider>())
        slider->repaint();
}

void NovuLookAndFeel::SliderLabelComp::mouseExit (const juce::MouseEvent&)
{
    if (auto* slider = findParentComponentOfClass<juce::Slider>())
        slider->repaint();
}

void NovuLookAndFeel::SliderLabelComp::mouseDown (const juce::MouseEvent& event)
{
    // A pitch-interval knob's own slider takes no clicks; the box presses it on the user's behalf.
    if (auto* pitchSlider = findParentComponentOfClass<PitchNoteSlider>())
    {
        // A pitch slider's box never forwards the press to the label, so its editor cannot open.
        // The press reaches the inner slider only when that slider is rotary.
        if (isRotaryStyle (pitchSlider->slider->getSliderStyle()))
            pitchSlider->slider->mouseDown (event);
        return;
    }

    // Forwarding to the slider lets dragging or scrolling the value text move the knob as if the
    // knob itself were used.
    if (auto* slider = getRotarySlider())
        slider->mouseDown (event);
}

void NovuLookAndFeel::SliderLabelComp::mouseDrag (const juce::MouseEvent& event)
{
    if (auto* slider = getRotarySlider())
        slider->mouseDrag (event);
}

void NovuLookAndFeel::SliderLabelComp::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (auto* slider = getRotarySlider())
        slider->mouseWheelMove (event, wheel);
}

void NovuLookAndFeel::SliderLabelComp::mouseUp (const juce::MouseEvent& event)
{
    if (auto* pitchSlider = findParentComponentOfClass<PitchNoteSlider>())
    {
        // A click without a drag opens the interval menu, and a drag only moves the rotary slider.
        if (! event.mouseWasDraggedSinceMouseDown())
            showIntervalMenu (*pitchSlider);

        if (isRotaryStyle (pitchSlider->slider->getSliderStyle()))
        {
            pitchSlider->slider->mouseUp (event);
            pitchSlider->repaint();
        }
        return;
    }

    juce::Label::mouseUp (event); // a single click opens the editor

    if (auto* slider = getRotarySlider())
    {
        // The release is forwarded so that the drag started in mouseDown ends on the slider. The
        // repaint then updates its hover and pressed look.
        slider->mouseUp (event);
        slider->repaint();
    }
}

void NovuLookAndFeel::SliderLabelComp::showIntervalMenu (PitchNoteSlider& pitchSlider)
{
    auto menu = pitchSlider.getIntervalMenu();
    // The menu opens asynchronously at the mouse, anchored to this box and placed inside the
    // plugin editor. Its items are as tall as the box, with at least two columns.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withMousePosition()
                            .withTargetComponent (this)
                            .withTargetScreenArea (getScreenBounds())
                            .withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>())
                            .withStandardItemHeight (getHeight())
                            .withMinimumNumColumns (2));
}

juce::TextEditor* NovuLookAndFeel::SliderLabelComp::createEditorComponent()
{
    auto* textEditor = juce::Label::createEditorComponent();
    // The editor matches the box: no border, the same justification and tooltip, 4 pixels of left
    // indent, and a top indent that centres the font. A 20-pixel box with a 14-pixel font gets a
    // top indent of 3.
    textEditor->setBorder (juce::BorderSize<int> (0));
    textEditor->setJustification (getJustificationType());
    textEditor->setTooltip (getTooltip());

    const auto fontHeight = getLookAndFeel().getLabelFont (*this).getHeight();
    textEditor->setIndents (valueBoxEditorIndent, juce::roundToInt (((float) getHeight() - fontHeight) / 2));
    return textEditor;
}
