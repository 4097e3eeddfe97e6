#pragma once

/** A length times a proportion, truncated as every proportion of the product's layout is. */
inline int truncatedProduct (int value, float factor)
{
    return (int) ((float) value * factor);
}
