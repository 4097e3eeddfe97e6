#pragma once

namespace vl::pluginCore
{

/** False when the number at the start of the text, as juce::String::getDoubleValue reads it, has
    an exponent of more than four digits (leading zeros aside). The framework reads such an
    exponent into an int without a limit, which overflows: its result is undefined. No number a
    user types or the product stores has one; texts from hosts and stored files may. */
bool hasReadableExponent (const juce::String& text);

} // namespace vl::pluginCore
