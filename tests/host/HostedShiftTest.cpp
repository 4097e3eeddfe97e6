// The shifting branches heard through the host: a tone comes out moved by the set interval or
// by the set frequency.

#include "support/HostedRender.h"
#include "support/Spectrum.h"
#include "support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace novu::test;

TEST (HostedShift, ATonesPartialsMoveByTheSetShift)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int analysisOrder = 15; // the last 0.68 s

    struct Case
    {
        const char* what;
        std::vector<Setting> settings;
        double inputHz, expectedHz;
    } cases[] = {
        { "Shift I an octave up", { { "Shift I", "+1 Oct." }, { "Shift I Level", "100" }, { "Shift II Level", "0" } }, 440.0, 880.0 },
        { "Shift I a fifth up", { { "Shift I", "+5th" }, { "Shift I Level", "100" }, { "Shift II Level", "0" } }, 440.0, 440.0 * std::pow (2.0, 7.0 / 12.0) },
        { "Shift III by 100 Hz", { { "Shift I Level", "0" }, { "Shift II Level", "0" }, { "Shift III", "100" }, { "Shift III Level", "100" } }, 1000.0, 1100.0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto settings = c.settings;
        settings.push_back ({ "Enable Dry Signal", "Bypassed" });

        auto plugin = loadPreparedNovu (settings, sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr);

        const auto tone = makeSine (c.inputHz, (int) (3.0 * sampleRate), sampleRate, 0.25f);
        const auto output = renderInBlocks (*plugin, makeStereoBuffer (tone, tone), blockSize);
        ASSERT_TRUE (allFinite (output));

        // The loop keeps the input partial too; the shifted one must stand as a clean, strong peak
        // of its own, far above the spectrum a few percent to either side.
        for (int channel = 0; channel < 2; ++channel)
        {
            SCOPED_TRACE (testing::Message() << "channel " << channel);
            const auto spectrum = Spectrum::ofEnd (channelOf (output, channel), analysisOrder, sampleRate);
            const auto peakHz = spectrum.peakFrequency (c.expectedHz * 0.95, c.expectedHz * 1.05);
            const auto levelDb = spectrum.levelDb (c.expectedHz);

            EXPECT_NEAR (peakHz, c.expectedHz, c.expectedHz * 0.003);
            EXPECT_GT (levelDb, -30.0);
            EXPECT_GT (levelDb, spectrum.levelDb (c.expectedHz * 0.93) + 30.0);
            EXPECT_GT (levelDb, spectrum.levelDb (c.expectedHz * 1.07) + 30.0);
        }
    }
}
