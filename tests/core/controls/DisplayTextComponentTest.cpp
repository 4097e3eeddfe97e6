/*
 * Checks DisplayTextComponent's set-up: a read-only, multi-line text editor with no caret and a
 * 12-point font, placed inside a one-pixel margin. The component is not opaque and paints its own
 * background with rounded corners. Its colours come from its own colour IDs and are passed on to
 * the editor, but they are not taken from its parent.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

using vl::pluginCore::DisplayTextComponent;

TEST (DisplayTextComponent, ReadOnlyWrappedTextInsideAOnePixelMargin)
{
    DisplayTextComponent display;
    display.setSize (200, 100);

    EXPECT_TRUE (display.textEditor.isReadOnly());
    EXPECT_TRUE (display.textEditor.isMultiLine());
    EXPECT_FALSE (display.textEditor.isCaretVisible());
    EXPECT_FALSE (display.isOpaque());
    EXPECT_EQ (display.textEditor.getFont().getHeight(), 12.0f);
    // 200 x 100 less one pixel on each side gives 198 x 98 at (1, 1).
    EXPECT_EQ (display.textEditor.getBounds(), juce::Rectangle<int> (1, 1, 198, 98));

    display.setSize (1, 1);
    // At 1 x 1 the margin leaves nothing, and the editor's size stops at zero rather than going
    // negative.
    EXPECT_EQ (display.textEditor.getBounds(), juce::Rectangle<int> (1, 1, 0, 0));
}

TEST (DisplayTextComponent, OwnColoursReachTheTextAndTheBackground)
{
    DisplayTextComponent display;
    display.setSize (40, 30);
    display.setColour (DisplayTextComponent::backgroundColourId, juce::Colours::darkgreen);
    display.setColour (DisplayTextComponent::textColourId, juce::Colours::pink);

    EXPECT_EQ (display.textEditor.findColour (juce::TextEditor::backgroundColourId), juce::Colours::darkgreen);
    EXPECT_EQ (display.textEditor.findColour (juce::TextEditor::textColourId), juce::Colours::pink);

    juce::Image image (juce::Image::ARGB, 40, 30, true);
    {
        juce::Graphics g (image);
        // paint is called directly into a transparent image, so no window or parent is needed.
        display.paint (g);
    }
    EXPECT_EQ (image.getPixelAt (20, 15), juce::Colours::darkgreen);
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0); // rounded corner
}

TEST (DisplayTextComponent, ParentColoursAreNotInherited)
{
    juce::Component parent;
    DisplayTextComponent display;
    parent.addAndMakeVisible (display);
    parent.setColour (DisplayTextComponent::textColourId, juce::Colours::pink);
    // colourChanged is called by hand so that the display reads its colours again after the
    // parent's change.
    display.colourChanged();

    EXPECT_NE (display.textEditor.findColour (juce::TextEditor::textColourId), juce::Colours::pink);
}
