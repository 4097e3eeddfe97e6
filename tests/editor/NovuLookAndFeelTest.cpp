/*
 * Checks the remaining parts of NovuLookAndFeel: its base and accent colours, its colour table
 * against the core look-and-feel defaults, shadow offsets, the button-slider marker, corner and
 * frame drawing, the text caret, icon paths, and the shared instance that is registered as the
 * framework default. Drawing tests render into cleared images and probe pixels and coverage
 * counts. ModifierOverride temporarily replaces the global modifier state and puts it back when it
 * goes out of scope.
 */
#include <gtest/gtest.h>

#include "NovuLookAndFeel.h"
#include "support/ImageArtefacts.h"

namespace
{
using novu::test::coloursNear;

TEST (NovuLookAndFeelTest, BaseAndAccentColours)
{
    NovuLookAndFeel lookAndFeel;
    EXPECT_EQ (lookAndFeel.baseColour.getARGB(), 0xff3a3a3au);
    EXPECT_EQ (lookAndFeel.accentColour.getARGB(), 0xffc4e3edu);
}

TEST (NovuLookAndFeelTest, ColourScheme)
{
    NovuLookAndFeel lookAndFeel;
    // The framework rounds the overlay alpha of "contrasting" up, so the menu text comes out one
    // step lighter than 0xffeaeaea; that is the only entry allowed a difference of one.
    const struct
    {
        int id;
        juce::uint32 argb;
        // Each entry must match exactly unless it names a tolerance of its own.
        int tolerance = 0;
    } cases[] = {
        { 0x1000280, 0x00000000 },
        { 0x1000281, 0xffc4e3ed },
        { 0x1000100, 0xff3a3a3a },
        { 0x1000101, 0xffc4e3ed },
        { 0x1000102, 0xffc4e3ed },
        { 0x1000103, 0xff3a3a3a },
        { 0x1006501, 0xffc4e3ed },
        { 0x1001200, 0xff3a3a3a },
        { 0x1001310, 0xff585858 },
        { 0x1001300, 0xffc4e3ed },
        { 0x1001700, 0x00000000 },
        { 0x1001600, 0xffc4e3ed },
        { 0x1000b00, 0x00000000 },
        { 0x1000a00, 0xffffa500 },
        { 0x1000c00, 0x00000000 },
        { 0x1000d00, 0x00000000 },
        { 0x1000e00, 0x00000000 },
        { 0x1000700, 0xfa373737 },
        { 0x1000600, 0xffeaeaea, 1 },
        { 0x1000601, 0xff3a3a3a },
        { 0x1000900, 0xffc4e3ed },
        { 0x1000800, 0xff3a3a3a },
        { 0x1000400, 0xff626262 },
        { 0x00c89320, 0xff343434 },
        { 0x0cbdef31, 0xff292929 },
        { 0x0cbdef32, 0xffffffff },
        { 0x0c32aada, 0xff3a3a3a },
        { 0x0c32aadb, 0xffb6b6b6 },
        { 0x0c32aadc, 0xffffffff },
        { 0x0c32aadd, 0xfff08080 },
        { 0x0c324433, 0xff373737 },
        { 0x00c19910, 0xff373737 },
        { 0x0c321192, 0xff373737 },
    };

    // Ids are printed in hex on failure, so a wrong entry can be found in the table.
    for (const auto& c : cases)
        EXPECT_TRUE (coloursNear (lookAndFeel.findColour (c.id), juce::Colour (c.argb), c.tolerance))
            << std::hex << "colour id 0x" << c.id << ": " << lookAndFeel.findColour (c.id).toString();

    // Ids the product leaves alone keep the core defaults.
    EXPECT_EQ (lookAndFeel.findColour (0x0c321193), vl::pluginCore::LookAndFeel().findColour (0x0c321193));
    EXPECT_EQ (lookAndFeel.findColour (juce::DrawableButton::backgroundColourId).getARGB(), 0u);
}

struct ModifierOverride
{
    // The current modifiers are saved before they are overwritten, so the destructor can put them
    // back and later tests see the real state.
    explicit ModifierOverride (juce::ModifierKeys keys) : saved (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = keys;
    }
    ~ModifierOverride() { juce::ModifierKeys::currentModifiers = saved; }
    juce::ModifierKeys saved;
};

TEST (NovuLookAndFeelTest, ShadowOffset)
{
    NovuLookAndFeel lookAndFeel;
    juce::Component control;

    // The offset is (1, 1) for an enabled control whether or not a right button or Ctrl and Alt
    // are held.
    EXPECT_EQ (lookAndFeel.getShadowOffset (control), juce::Point<int> (1, 1)); // resting

    {
        ModifierOverride rightButton (juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ (lookAndFeel.getShadowOffset (control), juce::Point<int> (1, 1));
    }
    {
        ModifierOverride ctrlAlt (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier);
        EXPECT_EQ (lookAndFeel.getShadowOffset (control), juce::Point<int> (1, 1));
    }

    juce::Component parent;
    parent.addAndMakeVisible (control);
    // Disabling the parent disables the control as well, even though the control's own enabled
    // flag stays set.
    parent.setEnabled (false);
    ModifierOverride rightButton (juce::ModifierKeys::rightButtonModifier);
    // The right button stays held while the parent is disabled, so the offset drops to zero even
    // with that button down.
    EXPECT_EQ (lookAndFeel.getShadowOffset (control), juce::Point<int> (0, 0)); // disabled through its parent
}

TEST (NovuLookAndFeelTest, ButtonSliderMarkOnTheComponentOrItsParent)
{
    juce::Slider slider;
    juce::Label valueBox;
    slider.addAndMakeVisible (valueBox);

    // The marker is read from the component itself or from its direct parent, so the value box
    // picks it up once the slider is marked.
    EXPECT_FALSE (NovuLookAndFeel::isButtonSlider (slider));
    EXPECT_FALSE (NovuLookAndFeel::isButtonSlider (valueBox));

    slider.getProperties().set ("buttonSlider", true);
    EXPECT_TRUE (NovuLookAndFeel::isButtonSlider (slider));
    EXPECT_TRUE (NovuLookAndFeel::isButtonSlider (valueBox));

    juce::Component topLevel;
    // A component with no parent and no property is not a button slider.
    EXPECT_FALSE (NovuLookAndFeel::isButtonSlider (topLevel));
}

TEST (NovuLookAndFeelTest, CornerResizerDrawsThreeDots)
{
    NovuLookAndFeel lookAndFeel;
    const auto track = lookAndFeel.findColour (juce::Slider::trackColourId);

    for (const auto over : { false, true })
    {
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        {
            juce::Graphics g (image);
            lookAndFeel.drawCornerResizer (g, 20, 20, over, false);
        }
        // Hovering brightens the dots by 0.2 and resting darkens them by 0.2, both starting from
        // the slider's track colour.
        const auto expected = over ? track.brighter (0.2f) : track.darker (0.2f);

        // Dots of diameter 4 with their top-left corners at (10, 10), (10, 0) and (0, 10).
        for (const auto centre : { juce::Point<int> (12, 12), juce::Point<int> (12, 2), juce::Point<int> (2, 12) })
            EXPECT_TRUE (coloursNear (image.getPixelAt (centre.x - 1, centre.y - 1), expected))
                << centre.toString() << " " << image.getPixelAt (centre.x - 1, centre.y - 1).toString();

        // The top-left corner, the lower-right edge and the space between two dots must all stay
        // empty.
        EXPECT_EQ (image.getPixelAt (2, 2).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (16, 16).getAlpha(), 0);
        EXPECT_EQ (image.getPixelAt (6, 12).getAlpha(), 0);
        const auto covered = novu::test::countOpaquePixels (image, { 0, 0, 20, 20 }, 127);
        EXPECT_GE (covered, 3 * 9); // three discs of diameter 4, about 12.6 pixels each
        EXPECT_LE (covered, 3 * 16);
    }
}

TEST (NovuLookAndFeelTest, ResizableFrameOnlyInsideItsBorder)
{
    NovuLookAndFeel lookAndFeel;

    juce::Image none (juce::Image::ARGB, 40, 30, true);
    {
        juce::Graphics g (none);
        lookAndFeel.drawResizableFrame (g, 40, 30, juce::BorderSize<int> (0));
    }
    // A zero border draws nothing.
    EXPECT_EQ (novu::test::countOpaquePixels (none, none.getBounds()), 0);

    juce::Image framed (juce::Image::ARGB, 40, 30, true);
    {
        juce::Graphics g (framed);
        lookAndFeel.drawResizableFrame (g, 40, 30, juce::BorderSize<int> (1));
    }
    // With a 1-pixel border, everything inside it stays clear while the left column is drawn.
    EXPECT_EQ (novu::test::countOpaquePixels (framed, { 1, 1, 38, 28 }), 0);
    EXPECT_GT (novu::test::countOpaquePixels (framed, { 0, 10, 1, 10 }), 5);
    // Alpha is forced to opaque before the comparison, so only the hue of a possibly anti-aliased
    // border pixel is compared.
    EXPECT_TRUE (coloursNear (framed.getPixelAt (0, 15).withAlpha ((juce::uint8) 255),
                              lookAndFeel.baseColour.contrasting (0.2f), 3));
}

TEST (NovuLookAndFeelTest, CaretIsTwoPixelsInAContrastingColour)
{
    NovuLookAndFeel lookAndFeel;
    juce::TextEditor owner;
    owner.setColour (juce::TextEditor::highlightColourId, juce::Colours::white);
    owner.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);

    std::unique_ptr<juce::CaretComponent> caret (lookAndFeel.createCaretComponent (&owner));
    caret->setCaretPosition ({ 4, 3, 9, 14 });
    // The caret is always 2 pixels wide, keeping the x, y and height it was given.
    EXPECT_EQ (caret->getBounds(), juce::Rectangle<int> (4, 3, 2, 14));
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId),
               juce::Colour::contrasting (juce::Colours::white, juce::Colours::black));

    std::unique_ptr<juce::CaretComponent> ownerless (lookAndFeel.createCaretComponent (nullptr));
    // Without an owner there are no colours to take, so the caret's colour is left unset.
    EXPECT_FALSE (ownerless->isColourSpecified (juce::CaretComponent::caretColourId));
}

struct IconCase
{
    const char* name;
    // Each case loads its shape through a function pointer to a static path getter.
    juce::Path (*load)();
    int subPaths;
    juce::Rectangle<float> bounds;
};

int countSubPaths (const juce::Path& path)
{
    int count = 0;
    // Each sub-path begins with a startNewSubPath element, so counting those counts the separate
    // outlines.
    for (juce::Path::Iterator it (path); it.next();)
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            ++count;
    return count;
}

TEST (NovuLookAndFeelTest, IconShapes)
{
    // The bounds are in the paths' own coordinates, and the test checks them to within 0.01.
    const IconCase cases[] = {
        { "reverse", &NovuLookAndFeel::getReverseIconPath, 1, { 155.0f, 297.52f, 18.0f, 16.0f } },
        { "freeze", &NovuLookAndFeel::getFreezeIconPath, 2, { 175.29f, 369.61f, 249.0f - 175.29f, 412.27f - 369.61f } },
        { "logo", &NovuLookAndFeel::getProductLogoPath, 6, { 388.45f, 121.45f, 504.74f - 388.45f, 172.56f - 121.45f } },
    };

    for (const auto& c : cases)
    {
        const auto path = c.load();
        const auto bounds = path.getBounds();
        EXPECT_TRUE (path.isUsingNonZeroWinding()) << c.name;
        EXPECT_EQ (countSubPaths (path), c.subPaths) << c.name;
        EXPECT_NEAR (bounds.getX(), c.bounds.getX(), 0.01f) << c.name;
        EXPECT_NEAR (bounds.getY(), c.bounds.getY(), 0.01f) << c.name;
        EXPECT_NEAR (bounds.getRight(), c.bounds.getRight(), 0.01f) << c.name;
        EXPECT_NEAR (bounds.getBottom(), c.bounds.getBottom(), 0.01f) << c.name;

        // Scaled into a square the way the buttons use it, the shape covers a fair part of it.
        juce::Image image (juce::Image::ARGB, 96, 96, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            // The shape is scaled to fit an 88 by 88 box with 4 pixels of margin, keeping its
            // proportions. It must cover more than 460 pixels, a twentieth of the image, and less
            // than 6912, three quarters of it.
            g.fillPath (path, path.getTransformToScaleToFit (4.0f, 4.0f, 88.0f, 88.0f, true));
        }
        const auto covered = novu::test::countOpaquePixels (image, image.getBounds(), 127);
        EXPECT_GT (covered, 96 * 96 / 20) << c.name;
        EXPECT_LT (covered, 96 * 96 * 3 / 4) << c.name;
        novu::test::saveImageArtefact (image, juce::String ("icon-") + c.name);
    }
}

TEST (NovuLookAndFeelTest, SharedInstanceIsTheDefaultWhileHeld)
{
    vl::pluginCore::SharedCoreLookAndFeel core;
    {
        // Both shares must point to one instance, and that instance is the framework default while
        // any share is alive.
        SharedNovuLookAndFeel first;
        SharedNovuLookAndFeel second;
        EXPECT_EQ (&first->get(), &second->get());
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &first->get());
    }
    // Closing the last product share resets the framework default to none, not to the core look.
    EXPECT_EQ (dynamic_cast<NovuLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    // The core share outlives the product shares, yet its look is not put back as the default.
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), static_cast<juce::LookAndFeel*> (&core->get()));
}
} // namespace
