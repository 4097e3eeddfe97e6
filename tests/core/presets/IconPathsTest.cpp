/*
 * Checks the vector icons the core library provides and how a DrawableButton is dressed with them.
 * Each path must start at the origin with its listed width and height, use the non-zero winding
 * rule, and contain or miss chosen points, and undo and redo must be exact mirror images. Each
 * icon is also rendered to an image artefact, and the button test reads back the fill colour the
 * button holds for each state.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

#include "support/ImageArtefacts.h"

using namespace vl::pluginCore;

namespace
{
// The path is filled in white on a transparent ARGB image and scaled to fit a box two pixels
// inside the image, keeping its proportions, so the artefact shows the whole shape at a readable
// size.
juce::Image renderIcon (const juce::Path& path, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    g.fillPath (path, path.getTransformToScaleToFit (image.getBounds().toFloat().reduced (2.0f), true));
    return image;
}
} // namespace

TEST (IconPaths, IconsHaveTheirDescribedExtentsAndAreNonZeroWinding)
{
    struct Case
    {
        const char* name;
        juce::Path path;
        float width, height;
    } cases[] = {
        { "logo", getLogoPath(), 360.0f, 85.0f },
        { "undo", getUndoPath(), 20.0f, 20.0f },
        { "redo", getRedoPath(), 20.0f, 20.0f },
        { "chevron", getChevronPath(), 9.5f, 17.0f },
        { "lock", getLockPath(), 85.0f, 100.0f },
        { "note", getNotePath(), 7.0f, 16.0f },
    };

    // The bounds are checked to within a hundredth of a unit, so a caller can scale an icon from
    // these known extents without measuring it first.
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto bounds = c.path.getBounds();
        EXPECT_NEAR (bounds.getX(), 0.0f, 0.01f);
        EXPECT_NEAR (bounds.getY(), 0.0f, 0.01f);
        EXPECT_NEAR (bounds.getWidth(), c.width, 0.01f);
        EXPECT_NEAR (bounds.getHeight(), c.height, 0.01f);
        EXPECT_TRUE (c.path.isUsingNonZeroWinding());

        // The artefact is 404 pixels tall and keeps the icon's aspect ratio: for the logo, 360 *
        // 400 / 85 truncates to 1694, plus 4 gives 1698 pixels wide; the extra 4 matches the
        // margin renderIcon leaves on each side.
        novu::test::saveImageArtefact (renderIcon (c.path, (int) (c.width * 400.0f / c.height) + 4, 404),
                                       juce::String ("icon-") + c.name);
    }
}

TEST (IconPaths, ShapesFillWhereTheirDrawingsSaySo)
{
    // The chevron points right: its tip row is filled at the right, its notch is empty.
    const auto chevron = getChevronPath();
    EXPECT_TRUE (chevron.contains (8.5f, 8.5f));
    EXPECT_FALSE (chevron.contains (2.0f, 8.5f));
    EXPECT_TRUE (chevron.contains (1.0f, 1.0f));
    EXPECT_TRUE (chevron.contains (1.0f, 16.0f));

    // The padlock's shackle is an arch with air under it; the keyhole is a hole in the body.
    const auto lock = getLockPath();
    EXPECT_TRUE (lock.contains (42.5f, 4.0f));
    EXPECT_FALSE (lock.contains (42.5f, 25.0f));
    EXPECT_TRUE (lock.contains (10.0f, 90.0f));
    EXPECT_FALSE (lock.contains (42.5f, 68.0f));

    // Redo is undo seen in a mirror.
    const auto undo = getUndoPath();
    const auto redo = getRedoPath();
    int compared = 0;

    // Pixel centres over the whole 20 by 20 box are compared with their mirror across x = 10: undo
    // at (0.5, y) against redo at (19.5, y), and so on, giving 400 points in all, which the count
    // below confirms.
    for (float y = 0.5f; y < 20.0f; y += 1.0f)
        for (float x = 0.5f; x < 20.0f; x += 1.0f)
        {
            EXPECT_EQ (undo.contains (x, y), redo.contains (20.0f - x, y)) << x << ", " << y;
            ++compared;
        }

    EXPECT_EQ (compared, 400);
    EXPECT_TRUE (undo.contains (1.5f, 6.0f));    // the arrow head at the left
    EXPECT_FALSE (undo.contains (12.0f, 12.0f)); // the hook's empty middle
}

TEST (IconPaths, ButtonImagesFollowStateAndColour)
{
    juce::DrawableButton button ("", juce::DrawableButton::ImageFitted);
    const auto path = getChevronPath();
    // The test reads the colours back as red for the normal image, green for the down image and
    // the toggled-on normal image, blue for the over image, and yellow for the over image while
    // toggled on.
    setDrawableButtonImages (button, path, juce::Colours::red, path, juce::Colours::green,
                             juce::Colours::blue, juce::Colours::yellow);

    const auto fillOf = [] (juce::Drawable* d) {
        auto* drawable = dynamic_cast<juce::DrawablePath*> (d);
        // Anything that is not a DrawablePath, a null image included, reads as transparent black,
        // so a missing or differently typed image fails the comparison instead of crashing the
        // test.
        return drawable != nullptr ? drawable->getFill().colour : juce::Colours::transparentBlack;
    };

    EXPECT_EQ (fillOf (button.getNormalImage()), juce::Colours::red);
    EXPECT_EQ (fillOf (button.getOverImage()), juce::Colours::blue);
    EXPECT_EQ (fillOf (button.getDownImage()), juce::Colours::green);

    // Once toggled on, the button's normal and over images are expected to switch to the on-state
    // colours without the images being set again.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (fillOf (button.getNormalImage()), juce::Colours::green);
    EXPECT_EQ (fillOf (button.getOverImage()), juce::Colours::yellow);
}
