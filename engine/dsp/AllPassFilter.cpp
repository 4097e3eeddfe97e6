#include "AllPassFilter.h"

#include <algorithm>

void AllPassFilter::growTo (int newLength)
{
    if (newLength <= length)
        return;

    storage.assign ((size_t) newLength + 1, 0.0f);
    length = newLength;
    lengthAsFloat = (float) newLength;
    writePosition = 0;
}

void AllPassFilter::clear() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);
    writePosition = 0;
}
