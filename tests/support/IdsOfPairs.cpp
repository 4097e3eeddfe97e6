/*
 * Builds ids from three two-character pairs, one per base-3 digit of the id's index, least
 * significant digit first. The swapped flag reverses each pair before the ids are assembled.
 */
#include "IdsOfPairs.h"

namespace novu::test
{
juce::StringArray idsOfPairs (int count, bool swapped)
{
    constexpr const char* pairsAddingAlike[] = { "Bb", "A\xc3\x87", "@\xc4\xac" };
    constexpr int pairsPerId = 9;

    juce::StringArray pairs;

    for (const auto* pair : pairsAddingAlike)
    {
        const auto text = juce::String::fromUTF8 (pair);
        // Swapping moves the first character of each pair to its end.
        pairs.add (swapped ? text.substring (1) + text.substring (0, 1) : text);
    }

    juce::StringArray ids;

    for (int i = 0; i < count; ++i)
    {
        juce::String id;

        // For example, i = 5 has the digits 2 and 1, so the id is pairs[2], pairs[1] and then
        // pairs[0] seven times. Indexes of 3^9 or more repeat earlier ids.
        for (int digits = i, n = 0; n < pairsPerId; ++n, digits /= 3)
            id += pairs[digits % 3];

        ids.add (id);
    }

    return ids;
}
} // namespace novu::test
