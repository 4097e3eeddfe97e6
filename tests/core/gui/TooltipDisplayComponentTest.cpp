/*
 * Tests TooltipDisplayComponent and the footer that holds one. followComponent reads the tooltip
 * of the component it is given and splits it at paired "**" markers into plain and emphasised runs
 * of attributed text. The line empties for a null component, a component without a tooltip client,
 * an empty tooltip, a component blocked by a modal, or while another process is in front.
 * segmentsOf rebuilds those runs by comparing each attribute's colour with the highlight colour.
 * TooltipLine fixes the colours and the size, and injects the foreground check.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

using vl::pluginCore::PluginFooterComponent;
using vl::pluginCore::TooltipDisplayComponent;

namespace
{
struct ControlWithTooltip : juce::Component,
                            juce::SettableTooltipClient
{
    explicit ControlWithTooltip (const juce::String& text) { setTooltip (text); }
};

struct Segment
{
    juce::String text;
    bool emphasised;
};

// Every attribute counts as emphasised exactly when its colour equals highlightColourId, and the
// EXPECT inside requires bold to match that, so colour and weight cannot disagree.
std::vector<Segment> segmentsOf (const TooltipDisplayComponent& display)
{
    std::vector<Segment> segments;
    const auto& attributed = display.getAttributedText();

    for (int i = 0; i < attributed.getNumAttributes(); ++i)
    {
        const auto& attribute = attributed.getAttribute (i);
        const auto emphasised = attribute.colour == display.findColour (TooltipDisplayComponent::highlightColourId);
        EXPECT_EQ (attribute.font.isBold(), emphasised);
        // Takes the characters that the attribute's range covers in the stripped text.
        const auto text = attributed.getText().substring (attribute.range.getStart(), attribute.range.getEnd());

        // Neighbours of the same style read as one run.
        if (! segments.empty() && segments.back().emphasised == emphasised)
            segments.back().text += text;
        else
            segments.push_back ({ text, emphasised });
    }

    return segments;
}

/** The look whose colours the footer and its tooltip line take in the product, where the editor
    base installs it; a base, so that it is there before the component it serves. */
struct WithCoreLookAndFeel
{
    vl::pluginCore::SharedCoreLookAndFeel coreLookAndFeel;
};

/** A tooltip line with colours that tell plain and emphasised text apart, in front. */
struct TooltipLine : WithCoreLookAndFeel,
                     TooltipDisplayComponent
{
    // The three colours are distinct, so emphasis can be told apart by colour both in the
    // attributes and in rendered pixels. 1014 x 36 is the size the footer gives its line.
    TooltipLine()
    {
        setColour (textColourId, juce::Colours::white);
        setColour (highlightColourId, juce::Colours::orange);
        setColour (backgroundColourId, juce::Colours::black);
        // Reads the member on each call, so a test can flip otherProcessInFront between calls.
        isAnotherProcessInFront = [this] { return otherProcessInFront; };
        setSize (1014, 36);
    }

    bool otherProcessInFront = false;
};
} // namespace

// Markers pair from the left, and any marker left without a partner is dropped. For "a ** b ** c
// ** d", the first two markers emphasise " b ". The third has no partner, so " c " and " d" join
// into " c  d". In "**Freeze** holds **tail", the last marker is likewise dropped.
TEST (TooltipDisplayComponent, SplitsTextAtPairedMarkersOnly)
{
    struct Case
    {
        const char* tooltip;
        std::vector<Segment> expected;
    } cases[] = {
        { "Sets the **decay** time", { { "Sets the ", false }, { "decay", true }, { " time", false } } },
        { "**Freeze** holds **tail", { { "Freeze", true }, { " holds tail", false } } },
        { "plain words", { { "plain words", false } } },
        { "unpaired **marker", { { "unpaired marker", false } } },
        { "**all**", { { "all", true } } },
        { "a ** b ** c ** d", { { "a ", false }, { " b ", true }, { " c  d", false } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tooltip);
        TooltipLine line;
        ControlWithTooltip control (c.tooltip);
        line.followComponent (&control);

        // The displayed text keeps the raw tooltip, markers included; only the attributed text is
        // stripped of them.
        EXPECT_EQ (line.getDisplayedText(), c.tooltip);
        EXPECT_FALSE (line.getAttributedText().getText().contains ("**"));

        const auto segments = segmentsOf (line);
        // ASSERT, so the indexed loop below never reads past either vector.
        ASSERT_EQ (segments.size(), c.expected.size());

        for (size_t i = 0; i < segments.size(); ++i)
        {
            EXPECT_EQ (segments[i].text, c.expected[i].text);
            EXPECT_EQ (segments[i].emphasised, c.expected[i].emphasised);
        }
    }
}

TEST (TooltipDisplayComponent, FollowsTheComponentUnderTheMouse)
{
    TooltipLine line;
    ControlWithTooltip decay ("Decay time");
    ControlWithTooltip empty ("");
    juce::Component noClient;

    line.followComponent (&decay);
    EXPECT_EQ (line.getDisplayedText(), "Decay time");

    line.followComponent (&decay); // moving within the control changes nothing
    EXPECT_EQ (line.getDisplayedText(), "Decay time");

    line.followComponent (&empty);
    // An empty tooltip empties the line rather than keeping the previous text.
    EXPECT_EQ (line.getDisplayedText(), juce::String());

    line.followComponent (&decay);
    EXPECT_EQ (line.getDisplayedText(), "Decay time");

    line.followComponent (&noClient);
    // A component that is not a TooltipClient also empties the line.
    EXPECT_EQ (line.getDisplayedText(), juce::String());

    line.followComponent (&decay);
    line.followComponent (nullptr); // no component, or a touch contact
    EXPECT_EQ (line.getDisplayedText(), juce::String());
    // The attributed text is cleared as well as the displayed string.
    EXPECT_EQ (line.getAttributedText().getText(), juce::String());
}

TEST (TooltipDisplayComponent, AnotherProcessInFrontEmptiesTheLineUntilItLeaves)
{
    TooltipLine line;
    ControlWithTooltip decay ("Decay time");

    line.followComponent (&decay);
    ASSERT_EQ (line.getDisplayedText(), "Decay time");

    line.otherProcessInFront = true;
    line.followComponent (&decay);
    // A repeated follow of the same control must keep the line empty while the other process is in
    // front.
    EXPECT_EQ (line.getDisplayedText(), juce::String());
    line.followComponent (&decay);
    EXPECT_EQ (line.getDisplayedText(), juce::String());

    line.otherProcessInFront = false;
    line.followComponent (&decay);
    // Following the control again once the other process has left restores its text.
    EXPECT_EQ (line.getDisplayedText(), "Decay time");
}

TEST (TooltipDisplayComponent, ComponentBlockedByAModalComponentShowsNoTooltip)
{
    TooltipLine line;
    juce::Component parent;
    ControlWithTooltip decay ("Decay time");
    parent.addAndMakeVisible (decay);
    juce::Component modal;

    // The control's parent is not the modal component, so the control counts as blocked.
    modal.enterModalState (false);
    line.followComponent (&decay);
    EXPECT_EQ (line.getDisplayedText(), juce::String());
    // The modal state is left so that it does not affect the tests that follow.
    modal.exitModalState (0);
}

TEST (PluginFooterComponent, LeavesTheCornerFreeAndSizesTheTooltipFonts)
{
    // Built before the footer and destroyed after it, like the base of TooltipLine.
    const WithCoreLookAndFeel look;
    PluginFooterComponent footer;
    footer.setColour (PluginFooterComponent::backgroundColourId, juce::Colour (0xff202020));
    footer.setSize (1050, 36);

    auto& line = footer.tooltipDisplay;
    // 1050 - 1014 = 36, the footer's height, so a square corner at the right is left free.
    EXPECT_EQ (line.getBounds(), juce::Rectangle<int> (0, 0, 1014, 36));
    // Both fonts are half the height: 36 / 2 = 18.
    EXPECT_FLOAT_EQ (line.getTextFont().getHeight(), 18.0f);
    EXPECT_FLOAT_EQ (line.getHighlightFont().getHeight(), 18.0f);
    // 12 is a third of the 36-pixel height.
    EXPECT_EQ (line.getTextArea().getX(), 12);

    // The footer passes its background on to the line, which turns opaque with it.
    EXPECT_EQ (line.findColour (TooltipDisplayComponent::backgroundColourId), juce::Colour (0xff202020));
    EXPECT_TRUE (line.isOpaque());
    EXPECT_TRUE (footer.isOpaque());

    // An alpha of 0x80 is not opaque, and both the footer and its line must say so.
    footer.setColour (PluginFooterComponent::backgroundColourId, juce::Colour (0x80202020));
    EXPECT_FALSE (line.isOpaque());
    EXPECT_FALSE (footer.isOpaque());

    PluginFooterComponent narrow;
    narrow.setSize (20, 36);
    // A footer narrower than the 36-pixel corner leaves the line a width of 0, not a negative one.
    EXPECT_EQ (narrow.tooltipDisplay.getWidth(), 0);
}

TEST (TooltipDisplayComponent, DrawsTheTextAfterALeftMarginOfAThirdOfTheHeight)
{
    TooltipLine line;
    ControlWithTooltip control ("WWW **Wide** text");
    line.followComponent (&control);

    const auto image = line.createComponentSnapshot (line.getLocalBounds());
    int firstTextColumn = -1;

    // Scans the columns from the left and stops at the first one that has any pixel brighter than
    // 0.3 against the black background.
    for (int x = 0; x < image.getWidth() && firstTextColumn < 0; ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getBrightness() > 0.3f)
            {
                firstTextColumn = x;
                break;
            }

    // 12 is a third of the 36-pixel height; the upper bound of 16 leaves room for the space before
    // the first glyph's ink.
    EXPECT_GE (firstTextColumn, 12);
    EXPECT_LE (firstTextColumn, 16);

    // Emphasised text is drawn in the highlight colour.
    bool foundHighlight = false;

    for (int x = 0; x < image.getWidth() && ! foundHighlight; ++x)
        for (int y = 0; y < image.getHeight(); ++y)
        {
            const auto pixel = image.getPixelAt (x, y);

            // Matches the orange highlight: white fails the green bound and the black background
            // fails the red one.
            if (pixel.getRed() > 200 && pixel.getGreen() > 100 && pixel.getGreen() < 200 && pixel.getBlue() < 60)
            {
                foundHighlight = true;
                break;
            }
        }

    EXPECT_TRUE (foundHighlight);
}
