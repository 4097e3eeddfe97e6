/*
 * Checks by pixel and by measurement how NovuLookAndFeel draws text buttons, toggle buttons and
 * popup menus. Most tests render a component, or call one of the look's drawing methods, into a
 * cleared ARGB image. They then sample single pixels or count covered pixels in an area, and
 * compare the results with colours and sizes the look itself reports. The popup menu tests also
 * set the look's editorWidth, which changes the menu font and every size derived from it. Some
 * renders are saved as image artefacts so they can be looked at.
 */
#include <gtest/gtest.h>

#include "NovuLookAndFeel.h"
#include "support/ImageArtefacts.h"

namespace
{
using novu::test::coloursNear;
using novu::test::countOpaquePixels;

juce::Image snapshot (juce::Component& component)
{
    // Scale 1.0 with children included, so snapshot pixel coordinates are the component's own
    // coordinates.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

struct ButtonsAndMenus : public ::testing::Test
{
    // gtest builds a new fixture for each test, so an editorWidth set in one test does not carry
    // into the next.
    NovuLookAndFeel lookAndFeel;
};

TEST_F (ButtonsAndMenus, TextButtonBodyOutlineAndText)
{
    juce::TextButton button ("presets...");
    button.setLookAndFeel (&lookAndFeel);
    button.setBounds (0, 0, 120, 32);

    const auto normal = snapshot (button);
    const auto body = lookAndFeel.findColour (juce::TextButton::buttonColourId);
    // (8, 16) lies at the vertical centre of the 32-pixel button, left of where the text starts,
    // so it shows the plain body.
    EXPECT_TRUE (coloursNear (normal.getPixelAt (8, 16), body)) << normal.getPixelAt (8, 16).toString();
    // Outline: the body colour made a little lighter, one pixel inside the inset.
    EXPECT_GT (normal.getPixelAt (60, 2).getBrightness(), body.getBrightness());
    // The text is drawn in the accent colour (darkened by 0.1 when idle): some accent-ish pixels.
    int textPixels = 0;
    // Scans the text band and counts pixels brighter than 0.6; more than 30 of them means the
    // label was actually drawn.
    for (int x = 10; x < 110; ++x)
        for (int y = 8; y < 24; ++y)
            if (normal.getPixelAt (x, y).getBrightness() > 0.6f)
                ++textPixels;
    EXPECT_GT (textPixels, 30);

    button.setEnabled (false);
    const auto disabled = snapshot (button);
    EXPECT_EQ (disabled.getPixelAt (8, 16).getAlpha(), 0) << "a disabled button has no body";
    EXPECT_EQ (disabled.getPixelAt (60, 2).getAlpha(), 0);
    // The same band as the scan above, x 10 to 110 and y 8 to 24, checked by coverage instead of
    // brightness.
    EXPECT_GT (countOpaquePixels (disabled, { 10, 8, 100, 16 }), 20) << "but keeps its text";

    novu::test::saveImageArtefact (normal, "text-button");
    novu::test::saveImageArtefact (disabled, "text-button-disabled");
    // Detaches the look so the button does not keep referring to the fixture's look.
    button.setLookAndFeel (nullptr);
}

TEST_F (ButtonsAndMenus, PressedButtonLosesItsOutline)
{
    // This button never gets the look; drawButtonBackground is called on the look directly, and
    // only the button's bounds matter.
    juce::TextButton button;
    button.setBounds (0, 0, 80, 30);
    const auto colour = juce::Colour (0xff3a3a3a);

    juce::Image up (juce::Image::ARGB, 80, 30, true), down (juce::Image::ARGB, 80, 30, true);
    {
        juce::Graphics g (up);
        lookAndFeel.drawButtonBackground (g, button, colour, false, false);
    }
    {
        juce::Graphics g (down);
        // The last argument asks for the pressed state; the one before it, highlighting, stays off
        // in both renders.
        lookAndFeel.drawButtonBackground (g, button, colour, false, true);
    }
    // Row 2 carries the outline in the up state, so the pressed render must be at least 0.01
    // darker there.
    EXPECT_GT (up.getPixelAt (40, 2).getBrightness(), down.getPixelAt (40, 2).getBrightness() + 0.01f);
    EXPECT_TRUE (coloursNear (down.getPixelAt (40, 15), colour));
}

TEST_F (ButtonsAndMenus, TextButtonWidthToFitText)
{
    juce::TextButton button ("Save as");
    button.setBounds (0, 0, 200, 20);
    const auto textWidth = lookAndFeel.getTextButtonFont (button, 20).getStringWidthFloat ("Save as");
    // The fitted width is the text width rounded up plus 16; a text 41.3 pixels wide gives 42 + 16
    // = 58.
    EXPECT_EQ (lookAndFeel.getTextButtonWidthToFitText (button, 20), (int) std::ceil (textWidth) + 16);

    // The framework's dialogs ask before their buttons have any width.
    juce::TextButton unplaced ("Save as");
    // The unplaced button has empty bounds, yet it gets the same width, so the result depends only
    // on the text and the height passed in.
    EXPECT_EQ (lookAndFeel.getTextButtonWidthToFitText (unplaced, 20), (int) std::ceil (textWidth) + 16);
}

TEST_F (ButtonsAndMenus, ToggleButtonTickDiscAndText)
{
    juce::ToggleButton toggle ("Wet");
    toggle.setLookAndFeel (&lookAndFeel);
    toggle.setBounds (0, 0, 120, 30);

    // Box at x = 21, y = 4.5, 21 wide; the disc sits 2.625 inside it, centred at (31.5, 15).
    const auto off = snapshot (toggle);
    EXPECT_TRUE (coloursNear (off.getPixelAt (31, 15), lookAndFeel.findColour (juce::Slider::trackColourId)))
        << off.getPixelAt (31, 15).toString();
    // x = 10 lies left of the box, which starts at x = 21, so nothing is drawn there.
    EXPECT_EQ (off.getPixelAt (10, 15).getAlpha(), 0);

    toggle.setToggleState (true, juce::dontSendNotification);
    const auto on = snapshot (toggle);
    EXPECT_TRUE (coloursNear (on.getPixelAt (31, 15), lookAndFeel.accentColour)) << on.getPixelAt (31, 15).toString();

    // The text starts at x = 46; nothing but shadow between the disc and the text.
    EXPECT_EQ (countOpaquePixels (on, { 44, 0, 2, 30 }, 60), 0);
    EXPECT_GT (countOpaquePixels (on, { 46, 0, 60, 30 }, 127), 40);

    toggle.setButtonText ({});
    const auto noText = snapshot (toggle);
    // With no text, everything right of the disc stays clear.
    EXPECT_EQ (countOpaquePixels (noText, { 46, 0, 74, 30 }), 0) << "only the tick box";

    novu::test::saveImageArtefact (off, "toggle-off");
    novu::test::saveImageArtefact (on, "toggle-on");
    toggle.setLookAndFeel (nullptr);
}

TEST_F (ButtonsAndMenus, PopupMenuFontFollowsTheEditorWidth)
{
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 11.0f);
    lookAndFeel.editorWidth = 1050;
    // After editorWidth is set to 1050, the menu font is 26.25 pixels high.
    EXPECT_FLOAT_EQ (lookAndFeel.getPopupMenuFont().getHeight(), 26.25f);
    EXPECT_EQ (lookAndFeel.getPopupMenuBorderSize(), 3);

    int w = 0, h = 0;
    // For a separator with a standard height of 30, the ideal size is 50 by 3; with no standard
    // height (0), the height is 10.
    lookAndFeel.getIdealPopupMenuItemSize ({}, true, 30, w, h);
    EXPECT_EQ (w, 50);
    EXPECT_EQ (h, 3);
    lookAndFeel.getIdealPopupMenuItemSize ({}, true, 0, w, h);
    EXPECT_EQ (h, 10);

    lookAndFeel.getIdealPopupMenuItemSize ("Octave up", false, 0, w, h);
    // A text item's height is 0.8 of the font height: 0.8 × 26.25 = 21.
    EXPECT_EQ (h, juce::roundToInt (0.8f * 26.25f));
    // The width is the larger of 2h and h plus the text's width at 0.75h; with h = 21, that is at
    // least 42.
    EXPECT_EQ (w, juce::jmax (2 * h, h + (int) std::ceil (lookAndFeel.getPopupMenuFont().withHeight (0.75f * (float) h).getStringWidthFloat ("Octave up"))));
}

/** Column of the leftmost pixel with some coverage in the area, or -1. */
int leftmostCoveredColumn (const juce::Image& image, int fromX, int toX)
{
    // Walks the columns from the left, and a column counts once any pixel in it passes the
    // helper's threshold of 100.
    for (int x = fromX; x < toX; ++x)
        if (countOpaquePixels (image, { x, 0, 1, image.getHeight() }, 100) > 0)
            return x;
    return -1;
}

juce::Image drawItem (NovuLookAndFeel& lookAndFeel, int width, int height, bool highlighted, bool ticked,
                      bool hasSubMenu, bool active = true, const juce::String& text = "Fifth")
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    // Not a separator; there is no shortcut text, and the last two arguments pass nullptr.
    lookAndFeel.drawPopupMenuItem (g, { 0, 0, width, height }, false, active, highlighted, ticked, hasSubMenu,
                                   text, {}, nullptr, nullptr);
    return image;
}

TEST_F (ButtonsAndMenus, MenuItemTextIndents)
{
    // In a 20-pixel row s = 8: text after 3 + 4 + 3 pixels, sub-menu text after 3 + 8 + 3 (+ 2 with its marker).
    const auto plain = drawItem (lookAndFeel, 160, 20, false, false, false, true, "|");
    const auto subMenu = drawItem (lookAndFeel, 160, 20, false, false, true, true, "|");
    const auto highlightedSubMenu = drawItem (lookAndFeel, 160, 20, true, false, true, true, "|");
    EXPECT_NEAR (leftmostCoveredColumn (plain, 0, 100), 10, 1);
    EXPECT_NEAR (leftmostCoveredColumn (subMenu, 0, 100), 14, 1);
    // The search starts at x = 10 to skip the marker bar, which covers x = 5 to 8.
    EXPECT_NEAR (leftmostCoveredColumn (highlightedSubMenu, 10, 100), 16, 1); // right of the marker bar
    // Checks the right 20 pixels of the row, where the sub-menu arrow is drawn.
    EXPECT_GT (countOpaquePixels (subMenu, { 140, 0, 20, 20 }, 100), 3) << "the sub-menu arrow";

    // The marker bar: 4 wide at x = 3 + 2, in the accent colour.
    EXPECT_TRUE (coloursNear (highlightedSubMenu.getPixelAt (6, 10), lookAndFeel.accentColour, 2));
}

TEST_F (ButtonsAndMenus, TickedAndInactiveItems)
{
    const auto ticked = drawItem (lookAndFeel, 160, 24, false, true, false);
    EXPECT_TRUE (coloursNear (ticked.getPixelAt (150, 4), lookAndFeel.accentColour)) << "full-row fill";
    // Column 1 lies inside the 3-pixel margin that the ticked fill leaves clear.
    EXPECT_EQ (ticked.getPixelAt (1, 12).getAlpha(), 0) << "3 pixels clear of the row's edge";

    const auto tickedSubMenu = drawItem (lookAndFeel, 160, 24, false, true, true);
    EXPECT_EQ (tickedSubMenu.getPixelAt (100, 4).getAlpha(), 0) << "a ticked sub-menu item only gets its marker";

    const auto inactive = drawItem (lookAndFeel, 160, 24, false, false, false, false);
    int brightest = 0;
    for (int x = 0; x < 160; ++x)
        for (int y = 0; y < 24; ++y)
            brightest = juce::jmax (brightest, (int) inactive.getPixelAt (x, y).getAlpha());
    // The strongest alpha of an inactive item is 0.4 × 255 = 102, so no part of it is drawn at
    // full opacity.
    EXPECT_NEAR (brightest, 102, 2) << "inactive text at opacity 0.4";
}

TEST_F (ButtonsAndMenus, SeparatorIsOneLineAcrossTheMiddle)
{
    juce::Image image (juce::Image::ARGB, 100, 10, true);
    {
        juce::Graphics g (image);
        // The first flag marks the row as a separator; the text is empty.
        lookAndFeel.drawPopupMenuItem (g, { 0, 0, 100, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    }
    // The separator must cover exactly 92 pixels in total: x from 4 to 95 on row 4, the middle of
    // the 10-pixel row. Both counts matching means nothing else is drawn.
    EXPECT_EQ (countOpaquePixels (image, image.getBounds()), 92);
    EXPECT_EQ (countOpaquePixels (image, { 4, 4, 92, 1 }), 92);
}

/** Draws a whole menu through the look-and-feel's drawing calls, as the menu window would. */
juce::Image renderMenu (NovuLookAndFeel& lookAndFeel, int itemHeight)
{
    struct Row
    {
        juce::String text;
        bool header, separator, active, highlighted, ticked, subMenu;
        juce::String shortcut;
    };
    // One row of each kind: header, plain, ticked, highlighted with a shortcut, sub-menu,
    // separator, inactive, and highlighted sub-menu.
    const Row rows[] = {
        { "Factory", true, false, true, false, false, false, {} },
        { "Init", false, false, true, false, false, false, {} },
        { "Cathedral", false, false, true, false, true, false, {} },
        { "Shimmer", false, false, true, true, false, false, "Ctrl+S" },
        { "More", false, false, true, false, false, true, {} },
        { {}, false, true, true, false, false, false, {} },
        { "Designer", false, false, false, false, false, false, {} },
        { "User", false, false, true, true, false, true, {} },
    };

    int width = 0;
    for (const auto& row : rows)
    {
        int w = 0, h = 0;
        lookAndFeel.getIdealPopupMenuItemSize (row.text, row.separator, itemHeight, w, h);
        // Each row gets the widest ideal item width plus twice itemHeight of spare room.
        width = juce::jmax (width, w + 2 * itemHeight);
    }

    const auto border = lookAndFeel.getPopupMenuBorderSize();
    // A separator row is a tenth of itemHeight, but never less than 1: 39 / 10 gives 3.
    const auto separatorHeight = juce::jmax (1, itemHeight / 10);
    auto height = 2 * border;
    for (const auto& row : rows)
        height += row.separator ? separatorHeight : itemHeight;

    juce::Image image (juce::Image::ARGB, width + 2 * border, height, true);
    juce::Graphics g (image);
    // The background covers the whole image, borders included; the rows are then stacked inside
    // the border, from the top down.
    lookAndFeel.drawPopupMenuBackground (g, image.getWidth(), image.getHeight());

    auto y = border;
    for (const auto& row : rows)
    {
        const juce::Rectangle<int> area (border, y, width, row.separator ? separatorHeight : itemHeight);
        if (row.header)
            lookAndFeel.drawPopupMenuSectionHeader (g, area, row.text);
        else
            lookAndFeel.drawPopupMenuItem (g, area, row.separator, row.active, row.highlighted, row.ticked,
                                           row.subMenu, row.text, row.shortcut, nullptr, nullptr);
        y += area.getHeight();
    }
    return image;
}

TEST_F (ButtonsAndMenus, RenderedMenuAtTwoSizes)
{
    for (const auto editorWidth : { 460, 1050 })
    {
        lookAndFeel.editorWidth = editorWidth;
        // Rows are 1.5 times the font height; at editorWidth 1050 that is 26.25 × 1.5 = 39.375,
        // rounded to 39.
        const auto itemHeight = juce::roundToInt (lookAndFeel.getPopupMenuFont().getHeight() * 1.5f);
        const auto image = renderMenu (lookAndFeel, itemHeight);

        // The same 3 that getPopupMenuBorderSize returned in the font test.
        const auto border = 3;
        const auto menuBackground = lookAndFeel.findColour (juce::PopupMenu::backgroundColourId);
        EXPECT_TRUE (coloursNear (image.getPixelAt (image.getWidth() - 2, image.getHeight() / 2), menuBackground));
        // The top-left corner pixel must be partly transparent, because the background's corners
        // are rounded.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha() < 200, true) << "rounded corners";

        // Header row: light fill; ticked row: accent fill; highlighted row: faint accent.
        const auto headerFill = lookAndFeel.findColour (juce::PopupMenu::headerTextColourId).contrasting (0.9f);
        // The header is the first row, so one pixel below the border falls inside it.
        EXPECT_TRUE (coloursNear (image.getPixelAt (image.getWidth() - border - 2, border + 1), headerFill));
        // The ticked row is the third row (index 2); this y is its vertical middle.
        const auto tickedRowY = border + 2 * itemHeight + itemHeight / 2;
        EXPECT_TRUE (coloursNear (image.getPixelAt (image.getWidth() - border - 4, tickedRowY), lookAndFeel.accentColour));
        // The highlighted row is the fourth row (index 3); the pixel is sampled 4 pixels below its
        // top.
        const auto highlightedRowY = border + 3 * itemHeight + 4;
        const auto faint = image.getPixelAt (image.getWidth() - border - 4, highlightedRowY);
        EXPECT_GT (faint.getBrightness(), menuBackground.getBrightness());
        EXPECT_LT (faint.getBrightness(), lookAndFeel.accentColour.getBrightness());

        novu::test::saveImageArtefact (image, "popup-menu-" + juce::String (editorWidth));
    }
}
} // namespace
