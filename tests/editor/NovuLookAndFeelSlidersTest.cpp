/*
 * Checks how NovuLookAndFeel draws and lays out sliders by rendering them into transparent images
 * and probing single pixels, mirror symmetry and coverage counts against the accent and track
 * colours. renderSlider sets a slider's bounds and calls the look-and-feel's rotary or linear draw
 * method directly, so a slider does not need the look-and-feel attached to be drawn. ringPixel and
 * mirrorMismatches turn an image into facts about the knob ring. Later tests cover layout
 * rectangles, the cap transform, the value box label, and drag handling on the value box, which is
 * driven through synthetic mouse events. Each rendered image is also saved as an artefact.
 */
#include <gtest/gtest.h>

#include "NovuLookAndFeel.h"
#include "support/ImageArtefacts.h"
#include "support/MouseEvents.h"

namespace
{
using novu::test::coloursNear;
using novu::test::countOpaquePixels;

// The knob sweep runs from 135 degrees left of twelve o'clock to 135 degrees right, 1.5 pi in
// total, so a proportion p ends the arc at startAngle + p * 1.5 pi; for example, 0.25 ends it near
// -1.18 rad.
constexpr float startAngle = juce::MathConstants<float>::pi * -0.75f;
constexpr float endAngle = juce::MathConstants<float>::pi * 0.75f;

// For linear styles, proportion is handed on as the pixel position of the thumb, not as a
// fraction. The two zeros fill the min and max positions, which the tests do not use.
juce::Image renderSlider (NovuLookAndFeel& lookAndFeel, juce::Slider& slider, int width, int height, float proportion)
{
    slider.setBounds (0, 0, width, height);
    // The last argument clears the image, so anything the look-and-feel leaves undrawn keeps alpha
    // 0, which the tests rely on.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    if (slider.isRotary())
        lookAndFeel.drawRotarySlider (g, 0, 0, width, height, proportion, startAngle, endAngle, slider);
    else
        lookAndFeel.drawLinearSlider (g, 0, 0, width, height, proportion, 0.0f, 0.0f, slider.getSliderStyle(), slider);
    return image;
}

/** The pixel on the ring's centre line at the given angle (0 at twelve o'clock, clockwise). */
juce::Colour ringPixel (const juce::Image& image, float angle)
{
    // The sampled radius sits 4 percent of the diameter inside the edge, with 2 pixels of margin
    // on each side. For an 80 by 80 image this gives a diameter of 76 and a radius of 34.96, so
    // angle 1.5 samples pixel (74, 37).
    const auto diameter = (float) juce::jmin (image.getWidth(), image.getHeight()) - 4.0f;
    const auto radius = diameter / 2 - 0.04f * diameter;
    const auto cx = (float) image.getWidth() / 2;
    const auto cy = (float) image.getHeight() / 2;
    // The values are truncated, not rounded, so the sample can fall up to one pixel left of or
    // above the exact point.
    return image.getPixelAt ((int) (cx + radius * std::sin (angle)), (int) (cy - radius * std::cos (angle)));
}

/** Number of pixels that match the colour on one side of a mirror axis but not on the other
    (the drop shadows fall to the lower right, so only the drawn shapes themselves are compared). */
int mirrorMismatches (const juce::Image& image, juce::Colour colour, bool leftRight, int tolerance = 24)
{
    int mismatches = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Each pixel is paired with its reflection across the vertical centre line when
            // leftRight is set, and across the horizontal centre line otherwise. Every mismatching
            // pair is therefore counted twice, once from each side.
            const auto mirrored = leftRight ? image.getPixelAt (image.getWidth() - 1 - x, y)
                                            : image.getPixelAt (x, image.getHeight() - 1 - y);
            if (coloursNear (image.getPixelAt (x, y), colour, tolerance) != coloursNear (mirrored, colour, tolerance))
                ++mismatches;
        }
    return mismatches;
}

// The fixture gives each test a fresh look-and-feel, whose accent colour and track colour are the
// two colours most of the probes compare against.
struct Sliders : public ::testing::Test
{
    NovuLookAndFeel lookAndFeel;
    juce::Colour accent() const { return lookAndFeel.accentColour; }
    juce::Colour track() const { return lookAndFeel.findColour (juce::Slider::trackColourId); }
};

TEST_F (Sliders, KnobDrawsItsValueArcInTheAccentColour)
{
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&lookAndFeel);

    // Both a small size and a large size are checked, so the ring geometry has to scale with the
    // bounds and not use fixed pixel offsets.
    for (const auto size : { 48, 120 })
    {
        const auto quarter = renderSlider (lookAndFeel, knob, size, size, 0.25f);
        EXPECT_GT (countOpaquePixels (quarter, quarter.getBounds(), 127), size) << "not blank";
        // At proportion 0.25 the arc ends near -1.18 rad, so startAngle + 0.3, about -2.06, lies
        // on the arc, while 1.5 rad lies on the bare track.
        EXPECT_TRUE (coloursNear (ringPixel (quarter, startAngle + 0.3f), accent(), 3)) << size;
        EXPECT_TRUE (coloursNear (ringPixel (quarter, 1.5f), track(), 3)) << size << " " << ringPixel (quarter, 1.5f).toString();
        EXPECT_EQ (quarter.getPixelAt (size / 2, size / 2).getAlpha(), 0) << "the middle stays free for the value";

        const auto full = renderSlider (lookAndFeel, knob, size, size, 1.0f);
        EXPECT_TRUE (coloursNear (ringPixel (full, 1.5f), accent(), 3));
        // The full arc spans -2.36 to 2.36 rad, which is symmetric about twelve o'clock. The
        // allowance of size / 6 absorbs the caps and the anti-aliasing along the edges.
        EXPECT_LE (mirrorMismatches (full, accent(), true), size / 6) << "a full arc is symmetric left to right";
        // The quarter arc sits only on the left, so it must give more mismatches than the pixel
        // width of the image.
        EXPECT_GT (mirrorMismatches (quarter, accent(), true), size);

        novu::test::saveImageArtefact (quarter, "knob-" + juce::String (size) + "-quarter");
        novu::test::saveImageArtefact (full, "knob-" + juce::String (size) + "-full");
    }
    // The look-and-feel is detached before the fixture destroys it, because the slider is declared
    // later and still refers to it.
    knob.setLookAndFeel (nullptr);
}

TEST_F (Sliders, CenteredKnobFillsFromTheCentreValue)
{
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&lookAndFeel);
    // The range -1 to 1 with a double-click value of 0 puts the centre value at proportion 0.5,
    // which is angle 0 at twelve o'clock.
    knob.setRange (-1.0, 1.0);
    knob.getProperties().set ("centered", true);

    // Without a double-click value the arc starts at the start angle.
    const auto fromStart = renderSlider (lookAndFeel, knob, 80, 80, 0.75f);
    // Marked centred but with no double-click value to anchor on, the knob falls back to filling
    // from the start angle.
    EXPECT_TRUE (coloursNear (ringPixel (fromStart, startAngle + 0.3f), accent(), 3));

    knob.setDoubleClickReturnValue (true, 0.0);
    const auto above = renderSlider (lookAndFeel, knob, 80, 80, 0.75f);
    const auto below = renderSlider (lookAndFeel, knob, 80, 80, 0.25f);
    // At 0.75 the arc runs from 0 to about 1.18 rad, so the start-side sample shows track and 0.5
    // rad shows accent. At 0.25 it runs from about -1.18 back to 0, so -0.5 rad is filled and 0.5
    // rad is not.
    EXPECT_TRUE (coloursNear (ringPixel (above, startAngle + 0.3f), track(), 3));
    EXPECT_TRUE (coloursNear (ringPixel (above, 0.5f), accent(), 3));
    EXPECT_TRUE (coloursNear (ringPixel (below, -0.5f), accent(), 3)) << "the arc runs back from the centre";
    EXPECT_TRUE (coloursNear (ringPixel (below, 0.5f), track(), 3));

    // Above and below the centre by the same amount draw mirrored arcs.
    int mismatches = 0;
    // The above image is compared with the left-right mirror of the below image pixel by pixel,
    // using the 79 - x reflection of an 80 pixel width.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x)
            if (coloursNear (above.getPixelAt (x, y), accent(), 24) != coloursNear (below.getPixelAt (79 - x, y), accent(), 24))
                ++mismatches;
    EXPECT_LT (mismatches, 80); // the start cap (drawn at the left in both, so twice) and edge pixels

    novu::test::saveImageArtefact (above, "knob-centered-above");
    novu::test::saveImageArtefact (below, "knob-centered-below");
    knob.setLookAndFeel (nullptr);
}

TEST_F (Sliders, DisabledKnobIsHalfTransparentAndDarker)
{
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    knob.setLookAndFeel (&lookAndFeel);
    knob.setEnabled (false);

    const auto image = renderSlider (lookAndFeel, knob, 80, 80, 0.5f);
    // Drawn over the shadow (black at 0.2): half-alpha track gives 1 - 0.8 * 0.5 = 0.6 coverage,
    // the half-alpha arc over it 1 - 0.8 * 0.5 * 0.5 = 0.8.
    const auto arc = ringPixel (image, startAngle + 0.5f);
    const auto ring = ringPixel (image, 1.5f);
    // 0.6 coverage is 153 of 255 and 0.8 is 204, the two alphas the ring and arc samples must
    // reach.
    EXPECT_NEAR (ring.getAlpha(), 153, 3);
    EXPECT_NEAR (arc.getAlpha(), 204, 3);

    // On an opaque background: half the darkened accent over half the grey track.
    juce::Image onSurface (juce::Image::RGB, 80, 80, true);
    {
        juce::Graphics g (onSurface);
        g.fillAll (lookAndFeel.baseColour);
        lookAndFeel.drawRotarySlider (g, 0, 0, 80, 80, 0.5f, startAngle, endAngle, knob);
    }
    // The expected colours are built by compositing in the same order as the drawing: shadow over
    // the base, half-alpha track over that, then the darkened half-alpha accent over the track.
    const auto shadowed = lookAndFeel.baseColour.overlaidWith (juce::Colours::black.withAlpha (0.2f));
    const auto trackOver = shadowed.overlaidWith (track().withAlpha (0.5f));
    EXPECT_TRUE (coloursNear (ringPixel (onSurface, 1.5f), trackOver, 3)) << ringPixel (onSurface, 1.5f).toString();
    EXPECT_TRUE (coloursNear (ringPixel (onSurface, startAngle + 0.5f),
                              trackOver.overlaidWith (accent().darker (0.4f).withAlpha (0.5f)), 3));
    knob.setLookAndFeel (nullptr);
}

TEST_F (Sliders, ButtonSliderHasArrowsRightOfItsText)
{
    juce::Slider button (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    button.setLookAndFeel (&lookAndFeel);
    // The buttonSlider property makes a rotary slider draw as a flat button whose value is changed
    // with arrows, in place of the ring.
    button.getProperties().set ("buttonSlider", true);
    button.setColour (juce::Slider::textBoxTextColourId, juce::Colours::black);

    for (const auto scale : { 1, 3 })
    {
        // The sizes keep a 5 to 1 aspect ratio, so every probe below scales with the factor. At
        // scale 3 the arrow column is x = 277.
        const auto w = 100 * scale, h = 20 * scale;
        const auto image = renderSlider (lookAndFeel, button, w, h, 0.5f);
        EXPECT_TRUE (coloursNear (image.getPixelAt (w / 3, h / 2), accent(), 3)) << "the body in the thumb colour";
        // The arrows are mirrored top to bottom, so black pixels must mostly pair up across the
        // horizontal centre line. The tolerance of 100 counts any darkish pixel as black.
        EXPECT_LE (mirrorMismatches (image, juce::Colours::black, false, 100), 4 * scale) << "the arrows mirror each other";

        // The arrows: dark pixels only in the strip 0.9 w to 0.95 w.
        const auto dark = [&] (int x, int y) { return image.getPixelAt (x, y).getBrightness() < 0.3f; };
        // The strip is x 90 to 95 at scale 1. Rows 8 and 12 fall inside the upper and lower
        // arrows, row 10 falls between them, and x 85 lies left of the strip.
        EXPECT_TRUE (dark (92 * scale + scale / 2, 8 * scale));
        EXPECT_TRUE (dark (92 * scale + scale / 2, 12 * scale));
        EXPECT_FALSE (dark (85 * scale, 8 * scale));
        EXPECT_FALSE (dark (92 * scale + scale / 2, 10 * scale)) << "a gap between the arrows";
        novu::test::saveImageArtefact (image, "button-slider-" + juce::String (w) + "x" + juce::String (h));
    }
    button.setLookAndFeel (nullptr);
}

TEST_F (Sliders, VerticalFaderFillsBelowTheThumb)
{
    for (const auto size : { juce::Point<int> (30, 160), juce::Point<int> (60, 320) })
    {
        juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
        fader.setLookAndFeel (&lookAndFeel);
        // The pixel position is 64 for the 160-high fader and 128 for the 320-high one. The fill
        // is checked 10 pixels below the thumb, and the track 10 pixels above it.
        const auto position = (float) size.y * 0.4f;
        const auto image = renderSlider (lookAndFeel, fader, size.x, size.y, position);
        const auto cx = size.x / 2;

        EXPECT_TRUE (coloursNear (image.getPixelAt (cx, (int) position + 10), accent(), 3));
        EXPECT_TRUE (coloursNear (image.getPixelAt (cx, (int) position - 10), track(), 3));
        // Column 1 is outside the narrow track, so it stays transparent.
        EXPECT_EQ (image.getPixelAt (1, size.y / 2).getAlpha(), 0);
        // Centred on the pixel left of the middle (an even width has no middle pixel).
        int leftmost = size.x, rightmost = -1;
        for (int x = 0; x < size.x; ++x)
            if (coloursNear (image.getPixelAt (x, size.y - 5), accent(), 3))
                leftmost = juce::jmin (leftmost, x), rightmost = juce::jmax (rightmost, x);
        // A run centred on pixel c satisfies leftmost + rightmost = 2c. With c = width / 2 - 1, a
        // width of 30 gives 28, meaning the run is centred on pixel 14.
        EXPECT_EQ (leftmost + rightmost, size.x - 2) << leftmost << " to " << rightmost;
        novu::test::saveImageArtefact (image, "fader-" + juce::String (size.x) + "x" + juce::String (size.y));
        fader.setLookAndFeel (nullptr);
    }
}

TEST_F (Sliders, FaderTrackGeometry)
{
    // A vertical fader 10 wide with a text box is one pixel thick around x = 4.5.
    juce::Slider thin (juce::Slider::LinearVertical, juce::Slider::TextBoxBelow);
    // No look-and-feel is attached to this slider, since renderSlider calls the drawing method on
    // lookAndFeel directly. The 50 is a pixel position along the 100-pixel height.
    const auto image = renderSlider (lookAndFeel, thin, 10, 100, 50.0f);
    EXPECT_GT (image.getPixelAt (4, 30).getAlpha(), 200);
    EXPECT_LT (image.getPixelAt (6, 30).getAlpha(), 80);

    // A horizontal fader of height 20: the track covers rows 9 to 18.
    juce::Slider horizontal (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    horizontal.setLookAndFeel (&lookAndFeel);
    const auto wide = renderSlider (lookAndFeel, horizontal, 100, 20, 60.0f);
    EXPECT_GT (wide.getPixelAt (30, 14).getAlpha(), 200);
    EXPECT_TRUE (coloursNear (wide.getPixelAt (30, 14), accent(), 3)) << "filled left of the position";
    EXPECT_TRUE (coloursNear (wide.getPixelAt (80, 14), track(), 3));
    // Row 6 lies above the track rows, so it must stay almost transparent.
    EXPECT_LT (wide.getPixelAt (30, 6).getAlpha(), 60);
    horizontal.setLookAndFeel (nullptr);
}

TEST_F (Sliders, LayoutFigures)
{
    struct Case
    {
        juce::Slider::SliderStyle style;
        juce::Slider::TextEntryBoxPosition box;
        bool buttonSlider;
        int w, h;
        juce::Rectangle<int> sliderBounds, textBoxBounds;
    };
    // Each row gives the expected slider area and text box area for one style, box position and
    // size. For a 40 by 200 vertical fader with the box below, the box takes the bottom 30 rows,
    // and the slider keeps 2 pixels of margin at the top and 2 pixels of gap above the box. An
    // empty rectangle means no text box. A button slider gets the same rectangle for both.
    const Case cases[] = {
        { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow, false, 100, 80, { 0, 0, 100, 80 }, { 10, 30, 80, 20 } },
        { juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow, true, 100, 80, { 5, 30, 90, 20 }, { 5, 30, 90, 20 } },
        { juce::Slider::LinearVertical, juce::Slider::TextBoxBelow, false, 40, 200, { 0, 2, 40, 166 }, { 0, 170, 40, 30 } },
        { juce::Slider::LinearVertical, juce::Slider::TextBoxAbove, false, 40, 200, { 0, 32, 40, 166 }, { 0, 0, 40, 30 } },
        { juce::Slider::LinearVertical, juce::Slider::NoTextBox, false, 40, 200, { 0, 2, 40, 196 }, {} },
        { juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight, false, 200, 40, { 2, 22, 196, 16 }, { 130, 0, 70, 20 } },
        { juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft, false, 200, 40, { 2, 22, 196, 16 }, { 0, 0, 70, 20 } },
        { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox, false, 200, 40, { 2, 2, 196, 16 }, {} },
        { juce::Slider::LinearBar, juce::Slider::TextBoxBelow, false, 120, 30, { 1, 1, 118, 28 }, { 0, 0, 120, 30 } },
    };

    for (const auto& c : cases)
    {
        juce::Slider slider (c.style, c.box);
        // The property is set on every case, including false, so the layout has to read its value
        // and not merely whether it is present.
        slider.getProperties().set ("buttonSlider", c.buttonSlider);
        slider.setBounds (0, 0, c.w, c.h);
        const auto layout = lookAndFeel.getSliderLayout (slider);
        EXPECT_EQ (layout.sliderBounds, c.sliderBounds) << (int) c.style << "/" << (int) c.box << " " << layout.sliderBounds.toString();
        EXPECT_EQ (layout.textBoxBounds, c.textBoxBounds) << (int) c.style << "/" << (int) c.box << " " << layout.textBoxBounds.toString();
    }

    juce::Slider any;
    // The thumb radius is 1 for any slider, even one with default style and no bounds.
    EXPECT_EQ (lookAndFeel.getSliderThumbRadius (any), 1);
}

TEST_F (Sliders, CapTransformPutsTheOriginOnTheCircle)
{
    // The cap transform is built for angle half pi, measured clockwise from twelve o'clock, about
    // centre (50, 50) with radius 20, which puts the origin at (70, 50) on the right of the
    // circle.
    const auto t = NovuLookAndFeel::getCapTransform (juce::MathConstants<float>::halfPi, 50.0f, 50.0f, 20.0f);
    const auto origin = juce::Point<float>().transformedBy (t);
    EXPECT_NEAR (origin.x, 70.0f, 1.0e-4f);
    EXPECT_NEAR (origin.y, 50.0f, 1.0e-4f);
    const auto inwards = juce::Point<float> (0.0f, 1.0f).transformedBy (t); // y points at the centre
    EXPECT_NEAR (inwards.x, 69.0f, 1.0e-4f);
    const auto along = juce::Point<float> (1.0f, 0.0f).transformedBy (t); // x runs clockwise
    EXPECT_NEAR (along.y, 51.0f, 1.0e-4f);
}

TEST_F (Sliders, ValueBoxTakesTheSliderColoursAndStyle)
{
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    slider.setTooltip ("Width");
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::yellow);
    slider.setColour (juce::Slider::textBoxHighlightColourId, juce::Colours::white);
    // The caller owns the returned label, so it is held in a unique_ptr.
    std::unique_ptr<juce::Label> box (lookAndFeel.createSliderTextBox (slider));

    EXPECT_NE (dynamic_cast<NovuLookAndFeel::SliderLabelComp*> (box.get()), nullptr);
    EXPECT_EQ (box->getTooltip(), "Width");
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colours::yellow);
    EXPECT_EQ (box->findColour (juce::TextEditor::textColourId), juce::Colours::yellow);
    // The highlighted text colour is derived from the slider's highlight colour, white here, by
    // contrasting it by 0.8, not copied from it.
    EXPECT_EQ (box->findColour (juce::TextEditor::highlightedTextColourId), juce::Colours::white.contrasting (0.8f));
    EXPECT_EQ (box->getBorderSize(), juce::BorderSize<int> (0));

    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    std::unique_ptr<juce::Label> knobBox (lookAndFeel.createSliderTextBox (knob));
    // A knob's box is centred, unlike the right-aligned box of the linear slider above.
    EXPECT_EQ (knobBox->getJustificationType(), juce::Justification::centred);
}

using novu::test::makeMouseEvent;

/** Presses on a slider's value box, drags it 60 pixels up and lets go. */
void dragValueBox (juce::Slider& slider, juce::ModifierKeys button)
{
    // The value box is taken to be the slider's first child, which the slider only creates once it
    // has a text box style. The ASSERT returns from this helper early, and the calling test goes
    // on after a failure.
    juce::Component* box = dynamic_cast<juce::Label*> (slider.getChildComponent (0));
    ASSERT_NE (box, nullptr);
    // The drag moves in six steps of 10 pixels from (10, 10) up to (10, -50), with every event
    // keeping the same press position.
    const juce::Point<float> start (10.0f, 10.0f);
    box->mouseDown (makeMouseEvent (*box, start, start, button, false));
    for (int step = 1; step <= 6; ++step)
        box->mouseDrag (makeMouseEvent (*box, start.translated (0.0f, -10.0f * (float) step), start, button, true));
    box->mouseUp (makeMouseEvent (*box, start.translated (0.0f, -60.0f), start, button, true));
}

void prepareForDragging (juce::Slider& slider, juce::LookAndFeel& lookAndFeel, int width, int height)
{
    slider.setLookAndFeel (&lookAndFeel);
    // Starting at 0.2 in a 0 to 1 range leaves room for the knob to move both ways, so a change
    // shows up as a difference from 0.2.
    slider.setRange (0.0, 1.0);
    slider.setValue (0.2);
    slider.setBounds (0, 0, width, height);
}

TEST_F (Sliders, DraggingTheValueBoxTurnsAKnobOnly)
{
    juce::Slider knob (juce::Slider::RotaryVerticalDrag, juce::Slider::TextBoxBelow);
    prepareForDragging (knob, lookAndFeel, 100, 100);
    dragValueBox (knob, juce::ModifierKeys::leftButtonModifier);
    EXPECT_GT (knob.getValue(), 0.2);

    // The value after the first drag becomes the baseline, so the right-button drag has to leave
    // it exactly as it is.
    const auto turned = knob.getValue();
    dragValueBox (knob, juce::ModifierKeys::rightButtonModifier);
    EXPECT_DOUBLE_EQ (knob.getValue(), turned) << "right-button presses never reach the knob";

    juce::Slider fader (juce::Slider::LinearVertical, juce::Slider::TextBoxBelow);
    prepareForDragging (fader, lookAndFeel, 40, 200);
    dragValueBox (fader, juce::ModifierKeys::leftButtonModifier);
    // The fader's value box ignores the same left-button drag that turned the knob.
    EXPECT_DOUBLE_EQ (fader.getValue(), 0.2);

    knob.setLookAndFeel (nullptr);
    fader.setLookAndFeel (nullptr);
}

TEST_F (Sliders, ButtonSliderValueTextIsDarkAndShiftedLeft)
{
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.getProperties().set ("buttonSlider", true);
    // The label is a child of the marked slider, so the button-slider styling reaches it through
    // its parent.
    juce::Label label ({}, "Fifth");
    slider.addAndMakeVisible (label);
    label.setBounds (0, 0, 120, 24);
    label.setJustificationType (juce::Justification::centred);
    label.setLookAndFeel (&lookAndFeel);

    juce::Image image (juce::Image::ARGB, 120, 24, true);
    {
        juce::Graphics g (image);
        g.fillAll (lookAndFeel.accentColour);
        lookAndFeel.drawLabel (g, label);
    }

    // Dark text centred 6 pixels (a quarter of the height) left of the middle.
    int left = 120, right = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 120; ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.4f)
                left = juce::jmin (left, x), right = juce::jmax (right, x);
    ASSERT_LT (left, right);
    // The label is 24 high, so the expected centre is 60 - 6 = 54, with a tolerance of 2 pixels
    // for glyph shapes.
    EXPECT_NEAR ((left + right) / 2.0, 60.0 - 6.0, 2.0);
    label.setLookAndFeel (nullptr);
}
} // namespace
