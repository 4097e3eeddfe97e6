#pragma once

#include <juce_core/juce_core.h>

namespace novu::test
{
/** `count` distinct ids (up to 3^9), each nine pairs of characters that the digits of its number
    in base 3 pick. The framework's string hash multiplies by 101 and adds each code point, so the
    three pairs "Bb" (66, 98), "AÇ" (65, 199) and "@Ĭ" (64, 300) each add the same to it, and the
    ids all share one hash; with `swapped` pairs ("bB", "ÇA", "Ĭ@"), which add different amounts,
    they are ordinary ids of the same characters and length. */
juce::StringArray idsOfPairs (int count, bool swapped);
} // namespace novu::test
