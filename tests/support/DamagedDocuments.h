#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace novu::test
{
/** A stored document that no version of the product writes and that the framework's own parser
    cannot read safely: it crashes, hangs or asserts on it. Were it read, it would set the
    parameter "size" to 1. */
struct DamagedDocument
{
    juce::String name;
    juce::String text;
};

/** The hand-made documents of tests/fixtures/damaged, and one nested far deeper than any stored
    state (made here: as a file it would be large). */
std::vector<DamagedDocument> damagedDocuments();

/** The text as the framework's binary host state holds it. */
juce::MemoryBlock hostStateOf (const juce::String& text);
} // namespace novu::test
