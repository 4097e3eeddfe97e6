#pragma once

#include <juce_graphics/juce_graphics.h>

namespace novu::test
{
/** Saves a rendered image as <NOVU_TEST_OUTPUT_DIR>/<name>.png for a reviewer to look at.
    Returns the file written (records a test failure when writing fails). */
juce::File saveImageArtefact (const juce::Image& image, const juce::String& name);

/** Number of pixels whose alpha is above the threshold. */
int countOpaquePixels (const juce::Image& image, juce::Rectangle<int> area, int alphaThreshold = 0);

/** True when two colours differ by at most the tolerance in every channel. */
bool coloursNear (juce::Colour a, juce::Colour b, int tolerance = 2);

/** The colour most pixels of the area have. */
juce::Colour commonestColour (const juce::Image& image, juce::Rectangle<int> area);

/** Number of pixels of the area whose colour is not near the given one (see coloursNear). */
int countPixelsUnlike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance);
} // namespace novu::test
