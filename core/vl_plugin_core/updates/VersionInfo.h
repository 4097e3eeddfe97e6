#pragma once

namespace vl::pluginCore
{
/** A plug-in version as the update server and the processor write it: "1.0.4", "1.1.0 beta 3". */
struct VersionInfo
{
    static constexpr int releaseBetaNumber = 99; // a release sorts after every beta of its number

    static constexpr juce::int64 majorWeight = 10000;
    static constexpr juce::int64 minorWeight = 1000;
    static constexpr juce::int64 patchWeight = 100;

    int major = 0;
    int minor = 0;
    int patch = 0;
    int betaNumber = 0;
    bool isBeta = false;

    /** The number versions are ordered by. The weights overlap on purpose (1.10.0 and 2.0.0 share
        a key), which is how the server's versions have always been compared. Computed in 64 bits
        so that absurd numbers in a reply cannot overflow. */
    juce::int64 getOrderingKey() const noexcept
    {
        return major * majorWeight + minor * minorWeight + patch * patchWeight + betaNumber;
    }

    bool isOlderThan (const VersionInfo& other) const noexcept { return getOrderingKey() < other.getOrderingKey(); }
};

/** Reads a version text; missing parts count as 0, a text without "beta" is a release. */
VersionInfo parseVersion (juce::String versionText);

/** The leading decimal number of a text by the C library's atoi rules (leading blanks skipped,
    an optional sign, digits up to the first other character, 0 when there are none), but
    saturating at the type's limits instead of overflowing. */
juce::int64 parseLeadingInt64 (const juce::String& text) noexcept;
int parseLeadingInt (const juce::String& text) noexcept;
} // namespace vl::pluginCore
