/*
 * Checks version parsing and ordering: how texts of releases, betas and malformed versions split
 * into major, minor, patch and beta number, and how those combine into the ordering key that
 * isOlderThan compares. It also checks how a leading integer is read from a text, saturating at
 * the 64-bit limits.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

using vl::pluginCore::parseVersion;
using vl::pluginCore::VersionInfo;

TEST (VersionInfo, ParsesReleasesBetasAndOddTexts)
{
    struct Case
    {
        const char* text;
        // A release gets beta number 99, so it orders after any of its betas; a beta with no
        // readable number gets 0.
        int major, minor, patch, betaNumber;
        bool isBeta;
    } cases[] = {
        { "1.0.4", 1, 0, 4, 99, false },
        { "1.1.0 beta 3", 1, 1, 0, 3, true },
        { "2.0 Beta", 2, 0, 0, 0, true },
        { "", 0, 0, 0, 99, false },
        { "1.0.4 BETA7", 1, 0, 4, 7, true },
        { "1.0.4 beta x", 1, 0, 4, 0, true },
        { "1.2.3.4", 1, 2, 3, 99, false },
        { "1.x.3", 1, 0, 3, 99, false },
        { "\"1.0.5\"", 0, 0, 0, 99, false }, // quoted: one token, not a number
        { "1.0.5   ", 1, 0, 5, 99, false },
        { " 3 . 2 . 1", 3, 2, 1, 99, false },
        { "99999999999.0.0", std::numeric_limits<int>::max(), 0, 0, 99, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto v = parseVersion (c.text);
        EXPECT_EQ (v.major, c.major);
        EXPECT_EQ (v.minor, c.minor);
        EXPECT_EQ (v.patch, c.patch);
        EXPECT_EQ (v.betaNumber, c.betaNumber);
        EXPECT_EQ (v.isBeta, c.isBeta);
    }
}

TEST (VersionInfo, OrdersByWeightedKeyWithReleasesAfterTheirBetas)
{
    struct Case
    {
        const char* current;
        const char* latest;
        bool latestIsNewer;
    } cases[] = {
        { "1.0.4", "1.0.5", true },
        { "1.0.4", "1.0.4", false },
        { "1.0.4", "1.0.4 beta 7", false }, // 10407 < 10499
        { "1.0.4", "1.0.5 beta 1", true },
        { "1.0.4 beta 3", "1.0.4", true },
        { "1.9.0", "1.10.0", true },  // 20099 > 19099
        { "2.0.0", "1.10.0", false }, // equal keys
        { "1.10.0", "2.0.0", false },
        { "1.0.4", "0.0.0", false },
        { "1.0.4", "\"1.0.5\"", false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.current) + " -> " + c.latest);
        // isOlderThan is asked of the current version, so it is true only when the latest one is
        // strictly newer; equal keys, as for 2.0.0 and 1.10.0, give false.
        EXPECT_EQ (parseVersion (c.current).isOlderThan (parseVersion (c.latest)), c.latestIsNewer);
    }

    // The expected keys fit major × 10000 + minor × 1000 + patch × 100 + beta number: 1.0.4 beta 3
    // gives 10000 + 400 + 3 = 10403, and a release adds 99 instead.
    EXPECT_EQ (parseVersion ("1.0.4 beta 3").getOrderingKey(), 10403);
    EXPECT_EQ (parseVersion ("1.0.4").getOrderingKey(), 10499);
    EXPECT_EQ (parseVersion ("1.0.5 beta 1").getOrderingKey(), 10501);
}

TEST (VersionInfo, LeadingNumbersFollowAtoiAndSaturate)
{
    using vl::pluginCore::parseLeadingInt64;

    // Read as atoi reads: leading blanks and a sign are taken, reading stops at the first
    // non-digit, and a text with no digits gives 0. Texts out of range clamp to the 64-bit limits,
    // and the exact minimum still parses.
    EXPECT_EQ (parseLeadingInt64 ("  1680000000000;"), 1680000000000);
    EXPECT_EQ (parseLeadingInt64 ("-42abc"), -42);
    EXPECT_EQ (parseLeadingInt64 ("+7"), 7);
    EXPECT_EQ (parseLeadingInt64 ("abc"), 0);
    EXPECT_EQ (parseLeadingInt64 (""), 0);
    EXPECT_EQ (parseLeadingInt64 ("99999999999999999999999"), std::numeric_limits<juce::int64>::max());
    EXPECT_EQ (parseLeadingInt64 ("-99999999999999999999999"), std::numeric_limits<juce::int64>::min());
    EXPECT_EQ (parseLeadingInt64 ("-9223372036854775808"), std::numeric_limits<juce::int64>::min());
}
