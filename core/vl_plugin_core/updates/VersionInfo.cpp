/*
 * Turns the version texts of the update server and of the processor into VersionInfo values,
 * reading each number with a saturating atoi-like reader. parseVersion first cuts off any "beta"
 * suffix and reads its number, then splits the rest on dots and reads the first three parts as
 * major, minor and patch.
 */
namespace vl::pluginCore
{
juce::int64 parseLeadingInt64 (const juce::String& text) noexcept
{
    constexpr auto maximum = std::numeric_limits<juce::int64>::max();
    constexpr auto minimum = std::numeric_limits<juce::int64>::min();

    auto p = text.getCharPointer();

    while (p.isWhitespace())
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    // Accumulate towards the sign's own limit so that the most negative value is reachable.
    juce::int64 value = 0;

    for (; p.isDigit(); ++p)
    {
        const auto digit = (juce::int64) (*p - '0');

        if (negative)
        {
            // This bound is the lowest value that can still take this digit:
            // "-9223372036854775808" reaches the minimum exactly, and one more unit in the last
            // digit returns the minimum instead of wrapping.
            if (value < (minimum + digit) / 10)
                return minimum;

            value = value * 10 - digit;
        }
        else
        {
            // (maximum - digit) / 10 is the largest value that can still take this digit, so
            // "9223372036854775808" trips on its last digit and returns the maximum.
            if (value > (maximum - digit) / 10)
                return maximum;

            value = value * 10 + digit;
        }
    }

    return value;
}

int parseLeadingInt (const juce::String& text) noexcept
{
    // This saturates a second time at int's limits, so "3000000000" gives the largest int instead
    // of a wrapped value.
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(),
                               parseLeadingInt64 (text));
}

VersionInfo parseVersion (juce::String versionText)
{
    VersionInfo version;

    static constexpr const char* betaMarker = "beta";
    // Letter case is ignored, so "1.1.0 Beta 2" is a beta too. Everything from the marker on is
    // removed before the dotted part is read.
    const auto betaIndex = versionText.indexOfIgnoreCase (betaMarker);

    if (betaIndex < 0)
    {
        version.isBeta = false;
        version.betaNumber = VersionInfo::releaseBetaNumber;
        versionText = versionText.trimEnd();
    }
    else
    {
        version.isBeta = true;
        // The trimmed text after the marker gives the beta number: " beta 2" gives 2, and a bare
        // "beta" gives 0.
        version.betaNumber = parseLeadingInt (versionText.substring (betaIndex + (int) std::strlen (betaMarker)).trim());
        versionText = versionText.substring (0, betaIndex).trimEnd();
    }

    juce::StringArray parts;
    // StringArray's operator[] returns an empty string for a missing index, so "2.1" reads as
    // 2.1.0 and an empty text reads as 0.0.0.
    parts.addTokens (versionText, ".", "\"");

    version.major = parseLeadingInt (parts[0]);
    version.minor = parseLeadingInt (parts[1]);
    version.patch = parseLeadingInt (parts[2]);
    return version;
}
} // namespace vl::pluginCore
