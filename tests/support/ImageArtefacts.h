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
} // namespace novu::test
