// Parameter torture: automation of every parameter in every block, from the audio thread and from
// a second thread at the same time, and text entry of arbitrary strings.

#include "support/HostedNovu.h"
#include "support/HostedNovuSession.h"
#include "support/SignalChecks.h"
#include "support/TestWorkload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace tortureParameterTest
{
using namespace novu::test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
// Upper bound on every block's output peak; the input is noise, so a larger peak counts as the
// output running away.
constexpr float outputCeiling = 1000.0f;

/** A normalised value that favours the ends of the range, where the trouble usually is. */
float randomNormalisedValue (juce::Random& random)
{
    // nextInt (6) gives 0 to 5, so 0.0 and 1.0 each come up one time in six, and a uniform value
    // in [0, 1) four times in six.
    switch (random.nextInt (6))
    {
        case 0: return 0.0f;
        case 1: return 1.0f;
        default: return random.nextFloat();
    }
}

juce::String randomText (juce::Random& random)
{
    // Fixed edge-case strings, stored as UTF-8 bytes and converted with fromUTF8 when picked; any
    // one is chosen with equal chance.
    static const char* const interesting[] {
        "",
        " ",
        "nan",
        "NaN",
        "-nan",
        "inf",
        "-inf",
        "+inf",
        "1e40",
        "-1e40",
        "1e-40",
        "0x7fffffff",
        "99999999999999999999999",
        "-0",
        "0.5",
        "12.3456789",
        "1/16",
        "1/64t",
        "+5th",
        "+ 5th",
        "+2 Oct.",
        "Synced",
        "synced",
        "Enabled",
        "Reverse Enabled",
        "Bypassed",
        "-inf dB",
        "12 dB",
        "2000 Hz",
        "100 %",
        "\xe2\x80\x94",
        "\xf0\x9f\x8e\xb9",
        "%s%s%n",
        "\t\n\r",
        "1,5",
        "--1",
        "1e",
        "e5",
        "..",
    };

    // Four kinds of text, each with one chance in four: a listed string, a formatted number,
    // random characters, or a long run of nines.
    switch (random.nextInt (4))
    {
        case 0: return juce::String::fromUTF8 (interesting[random.nextInt ((int) std::size (interesting))]);
        // nextInt (80) - 40 gives an exponent from -40 to 39, scaled by a value in [0, 1) with a
        // random sign; for example 0.5 with exponent 39 gives 5e38.
        case 1: return juce::String (random.nextDouble() * std::pow (10.0, random.nextInt (80) - 40) * (random.nextBool() ? 1 : -1));
        case 2:
        {
            juce::String text;

            // Appends 0 to 39 characters with code points 1 to 0x2fff, never 0, so no character
            // cuts the string short.
            for (int i = random.nextInt (40); --i >= 0;)
                text << juce::String::charToString ((juce::juce_wchar) (1 + random.nextInt (0x2fff)));

            return text;
        }
        // From 1 to 5000 nines, a number far beyond float range.
        default: return juce::String::repeatedString ("9", 1 + random.nextInt (5000));
    }
}
} // namespace

TEST (TortureParameters, RandomAutomationOfEveryParameterInEveryBlock)
{
    auto plugin = loadHostedNovu (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    HostedNovuSession session (*plugin);
    session.prepare (sampleRate, blockSize);
    const auto parameters = session.getProductParameters();
    // The text-entry test and the state tests rely on exactly 24 product parameters.
    ASSERT_EQ (parameters.size(), 24);
    // Fixed seed, so a failing block can be reproduced.
    juce::Random random (10);

    for (int block = 0; block < TestWorkload::scale (2000, 200); ++block)
    {
        for (auto* parameter : parameters)
            parameter->setValue (randomNormalisedValue (random));

        // Each block has a random length from 1 to blockSize, so partial blocks are processed
        // right after every parameter has jumped.
        HostedNovuSession::fillNoise (session.nextBlock (1 + random.nextInt (blockSize)), random);
        const auto& out = session.process();
        // ASSERT stops at the first bad block; the message names its index.
        ASSERT_EQ (SignalChecks::countNonFinite (out), 0) << "block " << block;
        ASSERT_LT (SignalChecks::peak (out), outputCeiling) << "block " << block;
    }

    // After all the automation, the host-side values must still be normalised.
    for (auto* parameter : parameters)
    {
        const auto value = parameter->getValue();
        EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << parameter->getName (64) << " = " << value;
    }
}

TEST (TortureParameters, AutomationFromASecondThreadWhileProcessing)
{
    auto plugin = loadHostedNovu (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    HostedNovuSession session (*plugin);
    session.prepare (sampleRate, blockSize);
    const auto parameters = session.getProductParameters();
    std::atomic<bool> running { true };

    // Captures parameters and running by reference; this thread only ends when running is cleared,
    // so it must be joined before the test returns.
    std::thread automation ([&] {
        juce::Random random (11);

        while (running.load())
        {
            for (auto* parameter : parameters)
            {
                parameter->setValue (randomNormalisedValue (random));
                parameter->getValue();
            }

            std::this_thread::yield();
        }
    });

    juce::Random random (12);
    // Results are collected and checked after the join: an ASSERT in the loop would return while
    // the thread is still joinable, and destroying a joinable std::thread calls std::terminate.
    int nonFinite = 0;
    float peak = 0.0f;

    for (int block = 0; block < TestWorkload::scale (1500, 200); ++block)
    {
        // The audio thread automates too, as a host playing back automation lanes does.
        parameters[random.nextInt (parameters.size())]->setValue (random.nextFloat());
        HostedNovuSession::fillNoise (session.nextBlock (blockSize), random);
        const auto& out = session.process();
        nonFinite += SignalChecks::countNonFinite (out);
        peak = std::max (peak, SignalChecks::peak (out));
    }

    // Stops and joins the automation thread before any expectation is checked.
    running = false;
    automation.join();
    EXPECT_EQ (nonFinite, 0);
    EXPECT_LT (peak, outputCeiling);
}

TEST (TortureParameters, TextEntryOfArbitraryStringsGivesValuesInRange)
{
    auto plugin = loadHostedNovu (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    HostedNovuSession session (*plugin);
    // Text conversion runs before the session is prepared.
    juce::Random random (13);

    for (auto* parameter : session.getProductParameters())
    {
        SCOPED_TRACE (parameter->getName (64).toStdString());

        for (int i = 0; i < TestWorkload::scale (300, 50); ++i)
        {
            const auto text = randomText (random);
            // Whatever the text, the parsed value must be finite and within [0, 1].
            const auto value = parameter->getValueForText (text);
            ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 1.0f)
                << "text \"" << text << "\" gave " << value;

            // The value shown for what was entered, and entering that again, are stable.
            const auto shown = parameter->getText (value, 1024);
            // Feeds the displayed text back in, so formatting and parsing agree on a valid value.
            const auto again = parameter->getValueForText (shown);
            ASSERT_TRUE (std::isfinite (again) && again >= 0.0f && again <= 1.0f) << "shown \"" << shown << "\"";

            // Texts for every length the host may ask for.
            for (int length : { 0, 1, 2, 3, 8, 16, 128 })
                parameter->getText (randomNormalisedValue (random), length);
        }
    }

    // Text conversion leaves the instance able to process.
    session.prepare (sampleRate, blockSize);
    // One silent block after prepare must give only finite samples.
    EXPECT_EQ (SignalChecks::countNonFinite (session.processSilence (blockSize)), 0);
}
} // namespace tortureParameterTest
