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

    circleSpan = 2 * (std::ptrdiff_t) std::max (lengths[0], lengths[1]);
    storage.assign ((size_t) circleSpan + 2, 0.0f);
    writeOffset = 0;
}

void AllPassFilter::clear() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);
    writeOffset = 0;
}
