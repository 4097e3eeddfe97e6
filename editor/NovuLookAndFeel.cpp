#include "NovuLookAndFeel.h"
#include "NovuIcons.h"

namespace
{
constexpr juce::uint32 surfaceArgb = 0xff3a3a3a;
constexpr float accentBrightening = 0.4f;

// Colour ids of the core library's components that this look gives its own values.
constexpr int changeLogBackgroundColourId = 0x00c89320;
constexpr int displayTextBackgroundColourId = 0x0cbdef31;
constexpr int displayTextTextColourId = 0x0cbdef32;
constexpr int tooltipBackgroundColourId = 0x0c32aada;
constexpr int tooltipTextColourId = 0x0c32aadb;
constexpr int tooltipHighlightColourId = 0x0c32aadc;
constexpr int tooltipIdleTextColourId = 0x0c32aadd;
constexpr int headerBackgroundColourId = 0x0c324433;
constexpr int presetsBarBackgroundColourId = 0x00c19910;
constexpr int footerBackgroundColourId = 0x0c321192;

// Drop shadows
constexpr float controlShadowAlpha = 0.2f;
constexpr int controlShadowRadius = 1;
constexpr int iconShadowRadius = 2;
constexpr float iconShadowAlphaOn = 0.8f;
constexpr float iconShadowAlphaOver = 0.6f;
constexpr float iconShadowAlphaOff = 0.4f;

// Buttons
constexpr float buttonInset = 2.0f;
constexpr float buttonCornerSize = 6.0f;
constexpr float buttonOutlineContrast = 0.1f;
constexpr float disabledDarkening = 0.4f;
constexpr float idleButtonTextDarkening = 0.1f;
constexpr float tickBoxProportion = 0.7f;
constexpr float toggleTextFontProportion = 0.9f;
constexpr float toggleTextIndentProportion = 2.2f;

// Popup menus
constexpr float minimumMenuFontHeight = 11.0f;
constexpr float editorWidthPerMenuFontHeight = 40.0f;
constexpr float menuCornerSize = 4.0f;
constexpr float menuTextProportion = 0.75f;
constexpr float inactiveItemOpacity = 0.4f;
constexpr int menuBorderSize = 3;

// Window frame
constexpr float resizerDotProportion = 0.22f;
constexpr float resizerShade = 0.2f;
constexpr float frameContrast = 0.2f;
constexpr float frameCornerSize = 3.0f;

constexpr int novuCaretWidth = 2;

juce::Path loadIconPath (const unsigned char* data, size_t size)
{
    juce::MemoryInputStream stream (data, size, false);
    juce::Path path;
    path.loadPathFromStream (stream);
    return path;
}

bool isRightClickGesture (const juce::ModifierKeys& modifiers)
{
    return modifiers.isRightButtonDown() || (modifiers.isCtrlDown() && modifiers.isAltDown());
}

bool isMouseOverEnabled (const juce::Component& component)
{
    return component.isEnabled() && component.isMouseOverOrDragging (true);
}

juce::String withCapitalisedFirstLetter (const juce::String& text)
{
    return text.substring (0, 1).toUpperCase() + text.substring (1);
}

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
    const auto white = baseColour.contrasting (1.0f);
    const auto transparent = juce::Colours::transparentBlack;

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
    setColour (juce::PopupMenu::backgroundColourId, baseColour.darker (0.05f).withAlpha ((juce::uint8) 250));
    setColour (juce::PopupMenu::textColourId, baseColour.contrasting (0.9f));
    setColour (juce::PopupMenu::headerTextColourId, baseColour);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accentColour);
    setColour (juce::PopupMenu::highlightedTextColourId, baseColour);
    setColour (juce::ScrollBar::thumbColourId, baseColour.contrasting (0.2f));
    setColour (changeLogBackgroundColourId, baseColour.darker (0.1f));
    setColour (displayTextBackgroundColourId, baseColour.darker (0.4f));
    setColour (displayTextTextColourId, white);
    setColour (tooltipBackgroundColourId, baseColour);
    setColour (tooltipTextColourId, white.darker (0.4f));
    setColour (tooltipHighlightColourId, white.brighter (0.4f));
    setColour (tooltipIdleTextColourId, juce::Colours::lightcoral);
    setColour (headerBackgroundColourId, baseColour.darker (0.05f));
    setColour (presetsBarBackgroundColourId, baseColour.darker (0.05f));
    setColour (footerBackgroundColourId, baseColour.darker (0.05f));
}

//==============================================================================
juce::Point<int> NovuLookAndFeel::getShadowOffset (const juce::Component& component) const
{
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
    if (static_cast<bool> (component.getProperties()["buttonSlider"]))
        return true;

    if (auto* parent = component.getParentComponent())
        return static_cast<bool> (parent->getProperties()["buttonSlider"]);

    return false;
}

void NovuLookAndFeel::drawDropShadow (juce::Graphics& g, const juce::Path& shape, float alpha, int radius,
                                      const juce::Component& component) const
{
    juce::DropShadow (juce::Colours::black.withAlpha (alpha), radius, getShadowOffset (component)).drawForPath (g, shape);
}

//==============================================================================
juce::Path NovuLookAndFeel::getReverseIconPath()
{
    return loadIconPath (NovuIcons::reverseIconData, NovuIcons::reverseIconSize);
}

juce::Path NovuLookAndFeel::getFreezeIconPath()
{
    return loadIconPath (NovuIcons::freezeIconData, NovuIcons::freezeIconSize);
}

juce::Path NovuLookAndFeel::getProductLogoPath()
{
    return loadIconPath (NovuIcons::productLogoData, NovuIcons::productLogoSize);
}

//==============================================================================
void NovuLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                            bool, bool shouldDrawButtonAsDown)
{
    if (! button.isEnabled())
        return;

    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();

    juce::Path body;
    body.addRoundedRectangle (buttonInset, buttonInset, juce::jmax (w - 2 * buttonInset, 0.0f),
                              juce::jmax (h - 2 * buttonInset, 0.0f), buttonCornerSize);

    drawDropShadow (g, body, controlShadowAlpha, controlShadowRadius, button);
    g.setColour (backgroundColour);
    g.fillPath (body);

    // Hover shows through the shadow offset, so only a pressed button loses its outline.
    if (! shouldDrawButtonAsDown)
    {
        g.setColour (backgroundColour.contrasting (buttonOutlineContrast));
        g.drawRoundedRectangle (buttonInset + 0.5f, buttonInset + 0.5f, juce::jmax (w - 2 * buttonInset - 1, 0.0f),
                                juce::jmax (h - 2 * buttonInset - 1, 0.0f), buttonCornerSize, 1.0f);
    }
}

int NovuLookAndFeel::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    const auto font = getTextButtonFont (button, buttonHeight);
    return (int) std::ceil (font.getStringWidthFloat (button.getButtonText())) + (int) (0.8f * (float) buttonHeight);
}

void NovuLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                      bool shouldDrawButtonAsHighlighted, bool)
{
    const auto w = button.getWidth();
    const auto h = button.getHeight();
    const auto font = getTextButtonFont (button, h);
    g.setFont (font);

    if (button.getToggleState())
    {
        g.setColour (button.findColour (juce::TextButton::textColourOnId));
    }
    else
    {
        const auto darkening = ! button.isEnabled() ? disabledDarkening
                             : shouldDrawButtonAsHighlighted ? 0.0f
                                                             : idleButtonTextDarkening;
        const auto colour = button.findColour (juce::TextButton::textColourOffId).darker (darkening);

        if (static_cast<bool> (button.getProperties()["lightShadow"]))
            g.setGradientFill (juce::ColourGradient::vertical (colour.brighter (0.2f), 0.3f * (float) h,
                                                               colour.brighter (0.1f), 0.35f * (float) h));
        else
            g.setColour (colour);
    }

    const auto yIndent = juce::jmin (4, juce::roundToInt (0.3f * (float) h));
    const auto cornerSize = juce::jmin (w, h) / 2;
    const auto fontHeight = (int) (font.getHeight() * 0.6f);
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));

    g.drawFittedText (withCapitalisedFirstLetter (button.getButtonText()),
                      leftIndent, yIndent, w - leftIndent - rightIndent, h - 2 * yIndent,
                      juce::Justification::centred, 2);
}

void NovuLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto w = (float) button.getWidth();
    const auto h = (float) button.getHeight();
    const auto boxSize = tickBoxProportion * h;

    drawTickBox (g, button, boxSize, (h - boxSize) * 0.5f, boxSize, boxSize, button.getToggleState(),
                 button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    if (button.getButtonText().isEmpty())
        return;

    const auto colour = button.findColour (juce::ToggleButton::textColourId)
                            .darker (button.isEnabled() ? 0.0f : disabledDarkening);
    const auto& properties = button.getProperties();

    if (static_cast<bool> (properties["knobShadow"]))
        g.setGradientFill (juce::ColourGradient::vertical (colour.darker (0.07f), 0.45f * h, colour, 0.55f * h));
    else if (static_cast<bool> (properties["lightShadow"]))
        g.setGradientFill (juce::ColourGradient::vertical (colour.brighter (0.02f), 0.3f * h, colour, 0.35f * h));
    else
        g.setColour (colour);

    g.setFont (plainFont.withHeight (std::round (toggleTextFontProportion * h)));

    const auto textX = juce::roundToInt (toggleTextIndentProportion * boxSize);
    g.drawFittedText (button.getButtonText(), textX, 0, button.getWidth() - textX - 2, button.getHeight(),
                      juce::Justification::centredLeft, 10);
}

void NovuLookAndFeel::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w, float h,
                                   bool ticked, bool, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The component's own state decides, not the flag passed in.
    const auto enabled = component.isEnabled();
    const auto darkening = enabled ? 0.0f : disabledDarkening;

    juce::Path box;
    box.addEllipse (x, y, w, h);
    drawDropShadow (g, box, controlShadowAlpha, controlShadowRadius, component);

    // No tick mark: the disc's colour is the state.
    if (ticked || shouldDrawButtonAsDown)
        g.setColour (accentColour.brighter (shouldDrawButtonAsHighlighted && enabled ? 0.4f : 0.0f).darker (darkening));
    else
        g.setColour (findColour (juce::Slider::trackColourId).brighter (shouldDrawButtonAsHighlighted ? 0.15f : 0.0f)
                                                             .darker (darkening));

    g.fillEllipse (x + w / 8, y + w / 8, juce::jmax (0.75f * w, 0.0f), juce::jmax (h - w / 4, 0.0f));
}

void NovuLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool, bool)
{
    auto* image = button.getCurrentImage();

    if (image == nullptr)
        return;

    // Only the shadow: the image draws itself as the button's child.
    const auto alpha = button.getToggleState() ? iconShadowAlphaOn
                     : button.isMouseOver (false) ? iconShadowAlphaOver
                                                  : iconShadowAlphaOff;
    drawDropShadow (g, image->getOutlineAsPath(), alpha, iconShadowRadius, button);
}

//==============================================================================
juce::CaretComponent* NovuLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new MyCaretComponent (keyFocusOwner, novuCaretWidth);

    if (keyFocusOwner != nullptr)
        caret->setColour (juce::CaretComponent::caretColourId,
                          juce::Colour::contrasting (keyFocusOwner->findColour (juce::TextEditor::highlightColourId),
                                                     keyFocusOwner->findColour (juce::TextEditor::highlightedTextColourId)));

    return caret;
}

//==============================================================================
juce::Font NovuLookAndFeel::getPopupMenuFont()
{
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
    if (isSeparator)
    {
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    const auto font = getPopupMenuFont();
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
    g.setColour (headerText.contrasting (0.9f));
    g.fillRect (area);

    g.setFont (getPopupMenuFont());
    g.setColour (headerText);

    const auto border = (int) (0.2f * (float) area.getHeight());
    g.drawFittedText (sectionName, area.getX() + border, area.getY() + border / 2,
                      area.getWidth() - border, area.getHeight() - border, juce::Justification::bottomLeft, 1);
}

void NovuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                         bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                         const juce::String& text, const juce::String& shortcutKeyText,
                                         const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (icon != nullptr)
    {
        juce::LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                                 text, shortcutKeyText, icon, textColour);
        return;
    }

    if (isSeparator)
    {
        const auto r = reducedClamped (area, 4, 0);
        const auto offset = juce::jmin (r.getHeight(), r.getHeight() / 2 - 1);
        g.setColour (findColour (juce::PopupMenu::backgroundColourId).contrasting (0.15f));
        g.fillRect (r.getX(), r.getY() + offset, r.getWidth(), juce::jmin (1, r.getHeight() - offset));
        return;
    }

    auto normalText = findColour (juce::PopupMenu::textColourId);
    const auto highlightedText = findColour (juce::PopupMenu::highlightedTextColourId);
    auto highlightedBackground = findColour (juce::PopupMenu::highlightedBackgroundColourId);
    const auto tickedItem = isTicked && ! hasSubMenu;
    const auto dimmed = ! isActive && ! isTicked;

    if (textColour != nullptr)
    {
        if (! tickedItem)
            normalText = *textColour;
        if (isTicked || isHighlighted)
            highlightedBackground = *textColour;
    }

    auto r = reducedClamped (area, 3, 3);
    const auto s = (int) (0.4f * (float) area.getHeight());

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

    if (hasSubMenu && (isHighlighted || isTicked))
    {
        markerShift = s / 4;
        g.setColour (highlightedBackground);
        g.fillRect (r.getX() + markerShift, r.getY(), juce::jmax (s / 2, 0), r.getHeight());
    }

    const auto menuFont = getPopupMenuFont();
    const auto fitted = vl::pluginCore::getFontHeightToFit (menuFont, area.getWidth(), area.getHeight(), text);
    g.setFont (menuFont.withHeight (juce::jmin ((float) fitted, menuTextProportion * (float) area.getHeight())));

    r.removeFromLeft (juce::jmin (r.getWidth(), hasSubMenu ? s : s / 2));

    if (hasSubMenu)
    {
        g.setColour (tickedItem ? highlightedText : normalText);
        if (dimmed)
            g.setOpacity (inactiveItemOpacity);

        const auto arrowSize = menuFont.getAscent() * 0.6f;
        const auto arrowX = (float) r.removeFromRight (juce::jmin (r.getWidth(), (int) arrowSize)).getX();
        const auto centreY = (float) (r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.addTriangle (arrowX, centreY - arrowSize / 2, arrowX, centreY + arrowSize / 2,
                           arrowX + 0.6f * arrowSize, centreY);
        g.fillPath (arrow);
    }

    g.setColour (tickedItem ? highlightedText : isHighlighted ? highlightedBackground : normalText);
    if (dimmed)
        g.setOpacity (inactiveItemOpacity);

    r.removeFromLeft (juce::jmin (3, r.getWidth()));
    r.removeFromLeft (juce::jmin (markerShift, r.getWidth()));
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        const auto font = g.getCurrentFont();
        g.setFont (font.withHeight (font.getHeight() * 0.75f).withHorizontalScale (0.95f));
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

//==============================================================================
void NovuLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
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
    if (border.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.excludeClipRegion ({ border.getLeft(), border.getTop(), w - border.getLeftAndRight(), h - border.getTopAndBottom() });
    g.setColour (baseColour.contrasting (frameContrast));
    g.drawRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0), frameCornerSize, 1.0f);
}
