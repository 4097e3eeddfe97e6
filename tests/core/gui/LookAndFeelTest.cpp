/*
 * Checks the core LookAndFeel: its embedded typefaces, which are loaded once and shared by all
 * instances, and its font sizes and colours. It also checks label fonts that depend on the parent
 * slider, the "vertical", "bold" and "fontScale" properties and the tooltip display. Further tests
 * cover how labels draw when disabled or being edited, and fitting button text to width. The last
 * two tests open an alert that asks for text under a SharedCoreLookAndFeel and check that its
 * fields stand out and how keyboard focus moves. Labels are drawn into transparent images, so any
 * pixel with alpha above zero was painted.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

#include "support/AlertFields.h"
#include "support/ImageArtefacts.h"
#include "support/KeyboardFocus.h"
#include "support/MessageLoop.h"
#include "support/PeerKeyboard.h"

namespace
{
using vl::pluginCore::LookAndFeel;

// Puts a label inside a slider of the given style so that getLabelFont can look at the parent
// slider. The label is 50 by 20 inside a slider of 100 by 100.
struct LabelInSlider
{
    explicit LabelInSlider (juce::Slider::SliderStyle style) : slider (style, juce::Slider::NoTextBox)
    {
        slider.setBounds (0, 0, 100, 100);
        slider.addAndMakeVisible (label);
        label.setBounds (0, 0, 50, 20);
    }

    juce::Slider slider;
    juce::Label label;
};

TEST (LookAndFeelTest, FontsComeFromTheEmbeddedFamilies)
{
    LookAndFeel lookAndFeel;

    EXPECT_TRUE (lookAndFeel.regularFont.getTypefaceName().startsWith ("Barlow"));
    EXPECT_TRUE (lookAndFeel.semiBoldFont.getTypefaceName().startsWith ("Barlow"));
    EXPECT_TRUE (lookAndFeel.boldFont.getTypefaceName().startsWith ("Barlow"));
    EXPECT_NE (lookAndFeel.regularFont.getTypefacePtr(), lookAndFeel.semiBoldFont.getTypefacePtr());
    EXPECT_NE (lookAndFeel.semiBoldFont.getTypefacePtr(), lookAndFeel.boldFont.getTypefacePtr());

    // The monospaced face: narrow and wide letters take the same room.
    EXPECT_FLOAT_EQ (lookAndFeel.monoFont.getStringWidthFloat ("iiii"), lookAndFeel.monoFont.getStringWidthFloat ("WWWW"));
    EXPECT_LT (lookAndFeel.regularFont.getStringWidthFloat ("iiii"), lookAndFeel.regularFont.getStringWidthFloat ("WWWW"));

    // All four fonts share one height of 14, whatever their face.
    for (auto* font : { &lookAndFeel.regularFont, &lookAndFeel.plainFont, &lookAndFeel.emphasisedFont, &lookAndFeel.defaultFont })
        EXPECT_FLOAT_EQ (font->getHeight(), 14.0f);

    // The plain and emphasised fonts are the regular and semi-bold faces under other names.
    EXPECT_EQ (lookAndFeel.plainFont.getTypefacePtr(), lookAndFeel.regularFont.getTypefacePtr());
    EXPECT_EQ (lookAndFeel.emphasisedFont.getTypefacePtr(), lookAndFeel.semiBoldFont.getTypefacePtr());
    EXPECT_EQ (lookAndFeel.editorWidth, 100);
    EXPECT_EQ (lookAndFeel.editorHeight, 100);
}

TEST (LookAndFeelTest, TypefacesAreLoadedOnceForAllLookAndFeels)
{
    LookAndFeel first, second;
    EXPECT_EQ (first.regularFont.getTypefacePtr(), second.regularFont.getTypefacePtr());
    // Every LookAndFeel points at the same embedded fonts object, so the typefaces are loaded only
    // once.
    EXPECT_EQ (&*first.embeddedFonts, &*second.embeddedFonts);
}

TEST (LookAndFeelTest, CoreColourDefaults)
{
    LookAndFeel lookAndFeel;
    const struct
    {
        int id;
        juce::uint32 argb;
    } cases[] = {
        { 0x00c89320, 0xff111111 },
        { 0x0cbdef31, 0xff0c0c0c },
        { 0x0cbdef32, 0xffeeeeee },
        { 0x0c32aada, 0xff111111 },
        { 0x0c32aadb, 0xffaaaaaa },
        { 0x0c32aadc, 0xfff2f2f2 },
        { 0x0c32aadd, 0xfff08080 },
        { juce::DrawableButton::backgroundColourId, 0x00000000 },
        { juce::DrawableButton::backgroundOnColourId, 0x00000000 },
        { 0x0c324433, 0xff111111 },
        { 0x0c321192, 0xff111111 },
        { 0x00c19910, 0xff111111 },
    };

    // The ids are printed in hex when a case fails, to show which colour differs.
    for (const auto& c : cases)
        EXPECT_EQ (lookAndFeel.findColour (c.id).getARGB(), c.argb) << std::hex << c.id;

    // Footer text: white at alpha 0.7 over the dark panel.
    const auto footerText = lookAndFeel.findColour (0x0c321193);
    EXPECT_EQ (footerText.getAlpha(), 255);
    // Alpha blending 0.7 white over 0x11 (17) gives 17 + 0.7 × 238 = 183.6, which is why the
    // tolerance is 1.5.
    EXPECT_NEAR (footerText.getRed(), 0x11 + 0.7 * (255 - 0x11), 1.5);

    // Everything else keeps the framework's dark scheme.
    EXPECT_EQ (lookAndFeel.findColour (juce::TextButton::buttonColourId),
               juce::LookAndFeel_V4().findColour (juce::TextButton::buttonColourId));
}

TEST (LookAndFeelTest, LabelFontHeights)
{
    LookAndFeel lookAndFeel;

    juce::Label plain;
    plain.setBounds (0, 0, 50, 20);
    // This is a plain label that is 20 pixels high and has no slider parent.
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (plain).getHeight(), 16.0f);
    EXPECT_EQ (lookAndFeel.getLabelFont (plain).getTypefacePtr(), lookAndFeel.plainFont.getTypefacePtr());

    // The "bold" property switches the label to the semi-bold face.
    plain.getProperties().set ("bold", true);
    EXPECT_EQ (lookAndFeel.getLabelFont (plain).getTypefacePtr(), lookAndFeel.semiBoldFont.getTypefacePtr());

    const struct
    {
        juce::Slider::SliderStyle style;
        bool vertical;
        float fontScale;
        float expected;
    } cases[] = {
        { juce::Slider::RotaryVerticalDrag, false, 0.0f, 18.0f },
        { juce::Slider::LinearVertical, false, 0.0f, 12.0f },
        { juce::Slider::RotaryVerticalDrag, true, 0.0f, 45.0f },
        { juce::Slider::LinearVertical, true, 0.0f, 30.0f },
        { juce::Slider::LinearHorizontal, false, 0.0f, 18.0f },
        { juce::Slider::RotaryVerticalDrag, false, 0.5f, 10.0f },
        { juce::Slider::LinearVertical, true, 0.5f, 10.0f },
    };

    for (const auto& c : cases)
    {
        LabelInSlider labelInSlider (c.style);
        labelInSlider.label.getProperties().set ("vertical", c.vertical);
        // The property is set only when the scale is positive, so the zero-scale cases test labels
        // that lack it.
        if (c.fontScale > 0.0f)
            labelInSlider.label.getProperties().set ("fontScale", c.fontScale);

        // The expected height depends on the slider style, on "vertical" and on "fontScale". A
        // scale of 0.5 gives 10 in both styles tried.
        EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (labelInSlider.label).getHeight(), c.expected)
            << "style " << (int) c.style << " vertical " << c.vertical << " fontScale " << c.fontScale;
    }

    // The tooltip line takes its colours from the core look, installed as the product's editor does.
    const vl::pluginCore::SharedCoreLookAndFeel coreLookAndFeel;
    vl::pluginCore::TooltipDisplayComponent tooltipDisplay;
    juce::Label inTooltip;
    tooltipDisplay.addAndMakeVisible (inTooltip);
    inTooltip.setBounds (0, 0, 200, 20);
    // Inside a TooltipDisplayComponent, a label gets 12, or 10 when "fontScale" is 0.5.
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (inTooltip).getHeight(), 12.0f);
    inTooltip.getProperties().set ("fontScale", 0.5f);
    EXPECT_FLOAT_EQ (lookAndFeel.getLabelFont (inTooltip).getHeight(), 10.0f);

    EXPECT_EQ (lookAndFeel.getLabelBorderSize (plain), juce::BorderSize<int> (0));
}

// The image is cleared to transparent, so only what drawLabel paints has any alpha.
juce::Image drawLabelImage (LookAndFeel& lookAndFeel, juce::Label& label)
{
    juce::Image image (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
    juce::Graphics g (image);
    lookAndFeel.drawLabel (g, label);
    return image;
}

TEST (LookAndFeelTest, DisabledLabelDrawsAtFortyPercent)
{
    LookAndFeel lookAndFeel;
    juce::Label label ({}, "Wet");
    label.setLookAndFeel (&lookAndFeel);
    label.setBounds (0, 0, 60, 20);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineColourId, juce::Colours::red);
    label.setColour (juce::Label::textColourId, juce::Colours::white);

    const auto enabled = drawLabelImage (lookAndFeel, label);
    label.setEnabled (false);
    const auto disabled = drawLabelImage (lookAndFeel, label);
    label.setLookAndFeel (nullptr);

    // The outline runs along the edge; the text is somewhere in the middle.
    EXPECT_EQ (enabled.getPixelAt (0, 10).getAlpha(), 255);
    // The disabled outline is drawn at 40 percent: 0.4 × 255 = 102.
    EXPECT_NEAR (disabled.getPixelAt (0, 10).getAlpha(), 102, 1);

    int brightestEnabled = 0, brightestDisabled = 0;
    // The scan stays two pixels in from every edge to avoid the outline and keep only the text.
    for (int x = 2; x < 58; ++x)
        for (int y = 2; y < 18; ++y)
        {
            brightestEnabled = juce::jmax (brightestEnabled, (int) enabled.getPixelAt (x, y).getAlpha());
            brightestDisabled = juce::jmax (brightestDisabled, (int) disabled.getPixelAt (x, y).getAlpha());
        }
    EXPECT_EQ (brightestEnabled, 255);
    EXPECT_NEAR (brightestDisabled, 102, 1);
}

TEST (LookAndFeelTest, LabelBeingEditedShowsOnlyBackgroundAndOutline)
{
    LookAndFeel lookAndFeel;
    juce::Label label ({}, "WWWW");
    label.setLookAndFeel (&lookAndFeel);
    label.setBounds (0, 0, 60, 20);
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineColourId, juce::Colours::red);
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    // The editor takes the keyboard focus, which only a component on screen can have.
    label.addToDesktop (0);
    label.setVisible (true);
    label.showEditor();
    ASSERT_TRUE (label.isBeingEdited());

    const auto editing = drawLabelImage (lookAndFeel, label);
    EXPECT_EQ (editing.getPixelAt (0, 10).getAlpha(), 255);
    // The inner rectangle (from 2,2, 56 by 16) holds no painted pixel, because the editor shows
    // the text itself.
    EXPECT_EQ (novu::test::countOpaquePixels (editing, { 2, 2, 56, 16 }), 0) << "no text while the editor shows it";

    label.setEnabled (false);
    const auto disabled = drawLabelImage (lookAndFeel, label);
    // When disabled while editing, nothing is drawn at all, not even the outline.
    EXPECT_EQ (novu::test::countOpaquePixels (disabled, disabled.getBounds()), 0);

    label.hideEditor (true);
    label.setLookAndFeel (nullptr);
}

TEST (LookAndFeelTest, FontHeightToFitScalesDownOnlyWhenTheTextIsTooWide)
{
    LookAndFeel lookAndFeel;
    const juce::String text ("Presets and more");
    // This is the width the text needs at height 30, rounded up.
    const auto needed = (int) std::ceil (lookAndFeel.plainFont.withHeight (30.0f).getStringWidthFloat (text));

    EXPECT_EQ (vl::pluginCore::getFontHeightToFit (lookAndFeel.plainFont, needed, 30, text), 30);
    // The height shrinks in proportion and is truncated. For example, if needed is 150, the width
    // is 100 and the height becomes 30 × 100 / 150 = 20.
    EXPECT_EQ (vl::pluginCore::getFontHeightToFit (lookAndFeel.plainFont, needed * 2 / 3, 30, text),
               (int) (30.0f * (float) (needed * 2 / 3) / (float) needed));
    EXPECT_LT (vl::pluginCore::getFontHeightToFit (lookAndFeel.plainFont, needed * 2 / 3, 30, text), 21);
}

TEST (LookAndFeelTest, TextButtonFontFitsTheButton)
{
    LookAndFeel lookAndFeel;
    juce::TextButton shortText ("Ok");
    shortText.setBounds (0, 0, 100, 30);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (shortText, 30).getHeight(), 21.0f); // min(27, 21)

    // A text that needs 150 pixels at height 30 in a 100 pixel button fits at height 20.
    juce::String longText ("W");
    // W is added until one more would exceed 150 pixels, so the text needs at most 150.
    while (lookAndFeel.plainFont.withHeight (30.0f).getStringWidthFloat (longText + "W") <= 150.0f)
        longText << "W";
    const auto needed = (int) std::ceil (lookAndFeel.plainFont.withHeight (30.0f).getStringWidthFloat (longText));
    juce::TextButton longButton (longText);
    longButton.setBounds (0, 0, 100, 30);
    // This is the proportionally fitted height, truncated. The font then takes 0.9 of it: for
    // example, needed 150 gives 20 and then 18.
    const auto fitted = (int) (30.0f * 100.0f / (float) needed);
    EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (longButton, 30).getHeight(), (float) fitted * 0.9f);
    EXPECT_EQ (lookAndFeel.getTextButtonFont (longButton, 30).getTypefacePtr(), lookAndFeel.plainFont.getTypefacePtr());
}

TEST (LookAndFeelTest, TextButtonWidthToFitTextIgnoresTheCurrentWidth)
{
    // The framework's dialogs ask before their buttons have any width, then lay them out at the answer.
    LookAndFeel lookAndFeel;
    const struct
    {
        const char* text;
        int height;
    } cases[] = { { "OK", 28 }, { "Cancel", 26 }, { "New Folder", 26 }, { "Nouveau dossier", 40 }, { "Show advanced settings...", 14 } };

    for (const auto& c : cases)
    {
        juce::TextButton button (c.text);
        // This first answer is asked for while the button still has no width, as the framework's
        // dialogs do.
        const auto fitting = lookAndFeel.getTextButtonWidthToFitText (button, c.height);

        button.setSize (2, c.height);
        EXPECT_EQ (lookAndFeel.getTextButtonWidthToFitText (button, c.height), fitting) << c.text;
        button.setSize (10000, c.height);
        EXPECT_EQ (lookAndFeel.getTextButtonWidthToFitText (button, c.height), fitting) << c.text;
        const auto roomyFont = lookAndFeel.getTextButtonFont (button, c.height);

        // At the width it returned, the button keeps the same font height as at 10000 pixels, so
        // the text is never shrunk to fit.
        button.setSize (fitting, c.height);
        EXPECT_FLOAT_EQ (lookAndFeel.getTextButtonFont (button, c.height).getHeight(), roomyFont.getHeight())
            << c.text << ": at the width it asked for, the text keeps its font";
    }
}

TEST (LookAndFeelTest, PopupMenuFontIsThePlainFont)
{
    LookAndFeel lookAndFeel;
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_EQ (lookAndFeel.getPopupMenuFont().getTypefacePtr(), lookAndFeel.plainFont.getTypefacePtr());
}

TEST (LookAndFeelTest, CaretIsOnePixelWide)
{
    LookAndFeel lookAndFeel;
    juce::TextEditor owner;
    std::unique_ptr<juce::CaretComponent> caret (lookAndFeel.createCaretComponent (&owner));
    // The 7-pixel width that was asked for is replaced by 1, while the position and height are
    // kept.
    caret->setCaretPosition ({ 10, 5, 7, 12 });
    EXPECT_EQ (caret->getBounds(), juce::Rectangle<int> (10, 5, 1, 12));
    EXPECT_FALSE (caret->isVisible()); // its owner has no keyboard focus
}

/** An alert that asks for text the way the framework's own dialogs do, with a field of each kind
    (plain; labelled, with hidden characters) and a block of read-only text between them. */
struct AlertAskingForText
{
    // Adds two fields ("name" and a password-style "secret"), a read-only text block between them,
    // and Create and Cancel buttons bound to Return and Escape.
    AlertAskingForText()
    {
        alert.addTextEditor ("name", {}, {});
        alert.addTextBlock ("The folder goes next to the presets you already have.");
        alert.addTextEditor ("secret", {}, "Password:", true);
        alert.addButton ("Create", 1, juce::KeyPress (juce::KeyPress::returnKey));
        alert.addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    }

    juce::AlertWindow alert { "New Folder", "Please enter the name for the folder", juce::MessageBoxIconType::NoIcon };
};

TEST (LookAndFeelTest, AlertFieldsStandOutFromTheAlert)
{
    const vl::pluginCore::SharedCoreLookAndFeel coreLookAndFeel; // the framework's alerts take the default look

    // The product editor's smallest and largest sizes, which the editor tells the look.
    for (const auto& [width, height] : { std::pair { 460, 200 }, std::pair { 10000, 4348 } })
    {
        const auto sizeName = juce::String (width) + "x" + juce::String (height);
        SCOPED_TRACE ("editor " + sizeName);
        // The alert takes the default look, which is the shared core instance, so the editor size
        // is set on that instance.
        coreLookAndFeel->get().editorWidth = width;
        coreLookAndFeel->get().editorHeight = height;

        AlertAskingForText asking;
        // Only the two editors count as fields, and the text block between them does not.
        EXPECT_EQ (novu::test::findAlertFields (asking.alert).size(), 2u);
        novu::test::expectFieldsStandOut (asking.alert, "alert-fields-core-look-" + sizeName);
    }
}

TEST (LookAndFeelTest, AlertOpensWithTheFocusInItsFirstFieldThenLeavesItToTheUser)
{
    const vl::pluginCore::SharedCoreLookAndFeel coreLookAndFeel;
    AlertAskingForText asking;
    // The alert takes focus on entering, has no callback, and is not deleted when dismissed,
    // because it is a member of `asking`.
    asking.alert.enterModalState (true, nullptr, false);

    auto* firstField = asking.alert.getTextEditor ("name");
    ASSERT_NE (firstField, nullptr);
    // Focus can arrive after a delay, so the helper waits for it instead of checking just once.
    ASSERT_TRUE (novu::test::waitForKeyboardFocusOn (*firstField)) << novu::test::describeKeyboardFocus();

    // From then on the focus stays where the user sends it: back from the field to what comes
    // before it in the alert's focus order (a button).
    auto* before = asking.alert.createKeyboardFocusTraverser()->getPreviousComponent (firstField);
    ASSERT_NE (before, nullptr);
    // Shift-Tab is sent through the alert's peer as a real key press.
    novu::test::PeerKeyboard (asking.alert).press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
    EXPECT_TRUE (novu::test::waitForKeyboardFocusOn (*before)) << novu::test::describeKeyboardFocus();
    novu::test::runMessageLoop(); // the focus listeners hear of the move
    // This is checked again after the loop, so that no focus listener pulls the focus back into
    // the first field.
    EXPECT_TRUE (novu::test::waitForKeyboardFocusOn (*before)) << novu::test::describeKeyboardFocus();

    // The modal state is ended and the loop is drained before the alert is destroyed.
    asking.alert.exitModalState (0);
    novu::test::runMessageLoop();
}
} // namespace
