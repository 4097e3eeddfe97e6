/*
 * Checks the change-log panel: where its box, title, text display and two buttons land at the
 * editor's full size, that tiny sizes give no negative or overflowing children, that the display's
 * colours follow the panel's background colour, what a snapshot paints, and that the buttons only
 * call the owner's callbacks. Each test builds its own panel, so no state is shared between tests.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

#include "support/ImageArtefacts.h"

using vl::pluginCore::DisplayTextComponent;
using vl::pluginCore::UpdateChangeLogComponent;

TEST (UpdateChangeLogComponent, LayoutAt1050By457)
{
    UpdateChangeLogComponent panel;
    panel.setBounds (0, 0, 1050, 457);

    // The box leaves 157 pixels on the left and 1050 - 157 - 735 = 158 on the right, so it is
    // centred across to within a pixel.
    EXPECT_EQ (panel.getBoxArea(), juce::Rectangle<int> (157, 68, 735, 319));
    EXPECT_EQ (panel.getCornerSize(), 6);

    // Margin 25: inner area (182, 93, 685, 269), rows of 32, gaps of 10.
    EXPECT_EQ (panel.getTitleLabel().getBounds(), juce::Rectangle<int> (182, 93, 685, 32));
    // Traced down the inner area: the title runs from 93 to 125, a gap of 10 leads to 135, and the
    // display is 185 high, ending at 320; another gap leads to the buttons at 330, which end at
    // 362, the inner area's bottom (93 + 269).
    EXPECT_EQ (panel.getChangeLogDisplay().getBounds(), juce::Rectangle<int> (182, 135, 685, 185));

    auto& close = panel.getCloseButton();
    auto& proceed = panel.getProceedButton();
    EXPECT_EQ (close.getY(), 330);
    EXPECT_EQ (close.getHeight(), 32);
    EXPECT_EQ (proceed.getY(), 330);
    EXPECT_EQ (proceed.getHeight(), 32);

    // Both buttons hug the right edge of the inner area, a row height apart, sized to their text.
    auto& lookAndFeel = panel.getLookAndFeel();
    EXPECT_EQ (close.getRight(), 182 + 685);
    EXPECT_EQ (close.getWidth(), lookAndFeel.getTextButtonWidthToFitText (close, 32));
    // Close's right edge is the inner area's right edge, 867, and proceed ends one row height (32)
    // before close's left edge.
    EXPECT_EQ (proceed.getRight(), close.getX() - 32);
    EXPECT_EQ (proceed.getWidth(), lookAndFeel.getTextButtonWidthToFitText (proceed, 32));

    EXPECT_FLOAT_EQ (panel.getChangeLogDisplay().textEditor.getFont().getHeight(), 16.0f);

    EXPECT_EQ (panel.getTitleLabel().getText(), juce::translate ("A new version is available") + ":");
    // A panel that is not opaque lets what lies behind it show through the dimmed area outside the
    // box.
    EXPECT_FALSE (panel.isOpaque());
}

TEST (UpdateChangeLogComponent, TinyPanelsNeverGetNegativeSizes)
{
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (3, 3), juce::Point<int> (40, 10), juce::Point<int> (10, 400) })
    {
        UpdateChangeLogComponent panel;
        panel.setBounds (0, 0, size.x, size.y);

        for (auto* child : panel.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_GE (child->getHeight(), 0);
            // A child is inside when adding its bounds to the panel's leaves the panel's bounds
            // unchanged; an empty child may sit anywhere.
            EXPECT_TRUE (panel.getLocalBounds().getUnion (child->getBounds()) == panel.getLocalBounds()
                         || child->getBounds().isEmpty());
        }
    }
}

TEST (UpdateChangeLogComponent, DisplayColoursFollowTheBoxColour)
{
    UpdateChangeLogComponent panel;
    const juce::Colour base (0xff406080);
    panel.setColour (UpdateChangeLogComponent::backgroundColourId, base);

    auto& display = panel.getChangeLogDisplay();
    EXPECT_EQ (display.findColour (DisplayTextComponent::backgroundColourId), base.darker (0.1f));
    EXPECT_EQ (display.findColour (DisplayTextComponent::textColourId), base.contrasting (0.8f));

    // The text reaches the display's editor unchanged, newline included.
    panel.setChangeLogText ("1.0.5\n- Longer tails");
    EXPECT_EQ (display.textEditor.getText(), "1.0.5\n- Longer tails");
}

TEST (UpdateChangeLogComponent, PaintsADimmedEditorAndTheBox)
{
    UpdateChangeLogComponent panel;
    panel.setColour (UpdateChangeLogComponent::backgroundColourId, juce::Colours::white);
    panel.setBounds (0, 0, 1050, 457);

    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    novu::test::saveImageArtefact (image, "change-log-panel");

    // Alpha 0x66 is 102 of 255, so the dimming is partly transparent; (160, 200) lies 3 pixels
    // inside the box's left edge at 157, and (157, 68) is its top-left corner, rounded by the
    // corner size of 6.
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0x66);        // dimming outside the box
    EXPECT_EQ (image.getPixelAt (160, 200), juce::Colours::white); // the box
    EXPECT_LT (image.getPixelAt (157, 68).getAlpha(), 0xff);       // its rounded corner
}

TEST (UpdateChangeLogComponent, ButtonsCallTheirCallbacksAndNeverHideThePanel)
{
    UpdateChangeLogComponent panel;
    panel.setVisible (true);
    int proceeded = 0, closed = 0;
    panel.onProceed = [&] { ++proceeded; };
    panel.onClose = [&] { ++closed; };

    // No product page set: nothing is opened, but the owner still hears about it.
    panel.getProceedButton().onClick();
    panel.getCloseButton().onClick();

    EXPECT_EQ (proceeded, 1);
    EXPECT_EQ (closed, 1);
    EXPECT_TRUE (panel.isVisible());
}
