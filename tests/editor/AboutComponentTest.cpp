// The About box: its texts and colours, its layout at the editor's first-opening and smallest
// sizes, and the clicks that close it or open the maker's site.

#include "AboutComponent.h"
#include "NovuAudioProcessor.h"
#include "NovuLookAndFeel.h"
#include "support/PeerMouse.h"
#include "support/ScopedDataRoot.h"

#include <gtest/gtest.h>

namespace
{
// Members are built in declaration order, so the look and the processor exist before the panel
// that uses them and are destroyed after it; the data root is built first of all.
struct AboutComponentTest : ::testing::Test
{
    novu::test::ScopedDataRoot dataRoot;
    SharedNovuLookAndFeel lookAndFeel;
    NovuAudioProcessor processor;
    AboutComponent about { processor };
    juce::StringArray openedAddresses;

    void SetUp() override
    {
        // Opening a link only records its address, so no browser starts and the test can check
        // what would have opened.
        about.openInBrowser = [this] (const juce::URL& url) { openedAddresses.add (url.toString (false)); };
    }

    /** Puts the panel in a window of its own and shows it. */
    void showOnDesktop()
    {
        about.setBounds (0, 0, 1050, 457);
        // Putting the panel on the desktop gives it a window of its own, which the clicks below
        // need.
        about.addToDesktop (0);
        about.setVisible (true);
    }

    ~AboutComponentTest() override
    {
        // The panel is taken off the desktop before the members are destroyed, and only if a test
        // put it there.
        if (about.isOnDesktop())
            about.removeFromDesktop();
    }
};
} // namespace

TEST_F (AboutComponentTest, TextsAndColours)
{
    EXPECT_EQ (about.titleLabel.getText(), "NOVU");
    EXPECT_EQ (about.versionLabel.getText(), processor.getVersionText());
    EXPECT_EQ (about.linkLabel.getText(), AboutComponent::getMakerHomePage().getDomain());
    EXPECT_FALSE (about.linkLabel.getText().containsChar ('/'));
    EXPECT_TRUE (AboutComponent::getMakerHomePage().toString (false).startsWith ("https://"));

    const auto& novu = lookAndFeel->get();
    EXPECT_EQ (about.getBackgroundColour(), novu.baseColour);
    EXPECT_EQ (about.titleLabel.findColour (juce::Label::textColourId), novu.accentColour);
    EXPECT_EQ (about.linkLabel.findColour (juce::Label::textColourId), novu.accentColour);
    EXPECT_EQ (about.versionLabel.findColour (juce::Label::textColourId), novu.baseColour.contrasting (0.75f));
    EXPECT_EQ (about.linkLabel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // Another look leaves the colours alone.
    juce::LookAndFeel_V4 plain;
    // The background does not come from the look, so swapping in a plain look keeps the base
    // colour.
    about.setLookAndFeel (&plain);
    EXPECT_EQ (about.getBackgroundColour(), novu.baseColour);
    // The panel must drop its pointer to the local look before that look is destroyed at the end
    // of the test.
    about.setLookAndFeel (nullptr);
}

TEST_F (AboutComponentTest, LayoutAtTheEditorsSizes)
{
    const struct
    {
        int width, height;
        juce::Rectangle<int> title, version, linkRow;
    } cases[] = {
        { 1050, 457, { 13, 86, 1024, 129 }, { 13, 215, 1024, 34 }, { 13, 270, 1024, 34 } },
        { 460, 200, { 6, 36, 448, 54 }, { 6, 90, 448, 14 }, { 6, 113, 448, 14 } },
    };

    for (const auto& c : cases)
    {
        about.setSize (c.width, c.height);
        EXPECT_EQ (about.titleLabel.getBounds(), c.title) << c.width;
        // At 1050 × 457 the labels keep 13 pixels on each side (13 + 1024 + 13); the title runs
        // from 86 to 215, the version follows straight on to 249, and the link row starts at 270.
        // At 460 × 200 the side margin is 6.
        EXPECT_EQ (about.versionLabel.getBounds(), c.version) << c.width;

        // The link label is exactly as wide as its text, centred in its row.
        const auto link = about.linkLabel.getBounds();
        const auto font = about.getLookAndFeel().getLabelFont (about.linkLabel);
        // The width is rounded up, so a fractional text width never leaves the label too narrow.
        const auto textWidth = (int) std::ceil (font.getStringWidthFloat (about.linkLabel.getText()));
        EXPECT_EQ (link.getWidth(), textWidth) << c.width;
        EXPECT_GT (link.getWidth(), 0);
        EXPECT_EQ (link.getY(), c.linkRow.getY());
        EXPECT_EQ (link.getHeight(), c.linkRow.getHeight());
        // Centring uses integer division: a 100-pixel text in the full-size row would sit at 13 +
        // (1024 - 100) / 2 = 475.
        EXPECT_EQ (link.getX(), c.linkRow.getX() + (c.linkRow.getWidth() - textWidth) / 2) << c.width;
    }
}

TEST_F (AboutComponentTest, TinySizesGiveNoNegativeAreas)
{
    for (auto [w, h] : { std::pair { 0, 0 }, std::pair { 5, 3 }, std::pair { 30, 1000 } })
    {
        about.setSize (w, h);
        for (auto* child : about.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_GE (child->getHeight(), 0);
        }
    }
}

TEST_F (AboutComponentTest, ClickOnTitleOrVersionOnlyCloses)
{
    showOnDesktop();
    novu::test::PeerMouse mouse (about);

    for (auto* label : { &about.titleLabel, &about.versionLabel })
    {
        // The panel is shown again each time, since the previous click hid it.
        about.setVisible (true);
        mouse.clickCentre (*label);
        EXPECT_FALSE (about.isVisible());
    }

    EXPECT_TRUE (openedAddresses.isEmpty());
}

TEST_F (AboutComponentTest, ClickOnTheLinkOpensTheSiteAndCloses)
{
    showOnDesktop();
    novu::test::PeerMouse mouse (about);

    mouse.clickCentre (about.linkLabel);
    EXPECT_FALSE (about.isVisible());
    EXPECT_EQ (openedAddresses, juce::StringArray (AboutComponent::getMakerHomePage().toString (false)));
}

TEST_F (AboutComponentTest, ClickBesideTheLinkTextOnlyCloses)
{
    showOnDesktop();
    novu::test::PeerMouse mouse (about);

    const auto link = about.linkLabel.getBounds();
    // This point is 20 pixels left of the link label but still inside the panel: the link reacts
    // only within its own bounds, which are just as wide as its text.
    mouse.click (about, { (float) link.getX() - 20.0f, (float) link.getCentreY() });
    EXPECT_FALSE (about.isVisible());
    EXPECT_TRUE (openedAddresses.isEmpty());
}
