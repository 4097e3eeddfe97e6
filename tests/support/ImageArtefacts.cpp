/*
 * Writes a rendered image to the test output folder as a PNG and measures the pixels of a
 * rectangle: how many are opaque, which exact ARGB value occurs most, and how many differ from a
 * colour by more than a tolerance. Each measuring function first clips the rectangle to the image,
 * so only the overlap is read.
 */
#include "ImageArtefacts.h"

#include <gtest/gtest.h>

#include <map>

namespace novu::test
{
juce::File saveImageArtefact (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (NOVU_TEST_OUTPUT_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    // FileOutputStream appends to a file that already exists, so the old file is removed first;
    // otherwise the new PNG would be written after the old bytes.
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    EXPECT_TRUE (stream.openedOk() && png.writeImageToStream (image, stream)) << file.getFullPathName();
    return file;
}

int countOpaquePixels (const juce::Image& image, juce::Rectangle<int> area, int alphaThreshold)
{
    // Clipping keeps every getPixelAt inside the image; an area with no overlap counts 0.
    area = area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > alphaThreshold)
                ++count;
    return count;
}

bool coloursNear (juce::Colour a, juce::Colour b, int tolerance)
{
    // Each channel is checked on its own, alpha included: with tolerance 2, (10,20,30,255) and
    // (12,18,30,255) are near, but a difference of 3 in any one channel is not.
    return std::abs (a.getRed() - b.getRed()) <= tolerance
        && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance
        && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

juce::Colour commonestColour (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    std::map<juce::uint32, int> counts;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            ++counts[image.getPixelAt (x, y).getARGB()];

    // The map iterates in ascending ARGB order and only a strictly larger count replaces the
    // choice, so a tie goes to the smaller ARGB value; an empty area leaves commonest at 0.
    juce::uint32 commonest = 0;
    int mostPixels = 0;
    for (const auto& [argb, pixels] : counts)
    {
        if (pixels > mostPixels)
        {
            commonest = argb;
            mostPixels = pixels;
        }
    }
    return juce::Colour (commonest);
}

int countPixelsUnlike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    area = area.getIntersection (image.getBounds());
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (! coloursNear (image.getPixelAt (x, y), colour, tolerance))
                ++count;
    return count;
}
} // namespace novu::test
