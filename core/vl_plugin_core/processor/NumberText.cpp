/*
 * Walks a number text as the framework reads it (blanks, sign, digits with one point, then an
 * exponent) and returns false only for an exponent longer than four digits.
 */
namespace vl::pluginCore
{

bool hasReadableExponent (const juce::String& text)
{
    constexpr int mostExponentDigits = 4;

    auto p = text.getCharPointer().findEndOfWhitespace();

    if (*p == '+' || *p == '-')
        ++p;

    for (bool pointFound = false; p.isDigit() || (*p == '.' && ! pointFound); ++p)
        pointFound = pointFound || *p == '.';

    if (*p != 'e' && *p != 'E')
        return true;

    ++p;

    if (*p == '+' || *p == '-')
        ++p;

    // Leading zeros are skipped, so "1e00005" counts one exponent digit.
    while (*p == '0')
        ++p;

    int numDigits = 0;

    for (; p.isDigit(); ++p)
        if (++numDigits > mostExponentDigits)
            return false;

    return true;
}

} // namespace vl::pluginCore
