#include "AllPassFilter.h"

#include <algorithm>

void AllPassFilter::growTo (int newLeftLength, int newRightLength)
{
    const int requested[numChannels] { newLeftLength, newRightLength };
    auto grown = false;

    for (size_t c = 0; c < (size_t) numChannels; ++c)
    {
        if (requested[c] > lengths[c])
        {
            lengths[c] = requested[c];
            lengthsAsFloat[c] = (float) requested[c];
            grown = true;
        }
    }

    if (! grown)
        return;

    lengthLimits = Lanes { lengthsAsFloat[0], lengthsAsFloat[1], 1.0f, 1.0f };

    // A power of two: positions wrap with a mask, and stages of different lengths can share
    // one step counter. A circle longer than a channel's length returns what that channel's
    // own circle would.
    const auto longest = (std::size_t) std::max (lengths[0], lengths[1]);
    std::size_t span = 2;
    while (span < 2 * longest)
        span *= 2;

    circleMask = span - 1;
    storage.assign (span + 2, 0.0f);
    writeOffset = 0;
}

void AllPassFilter::clear() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);
    writeOffset = 0;
}
