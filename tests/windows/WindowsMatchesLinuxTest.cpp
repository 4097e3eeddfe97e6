// The Windows build sounds like the Linux build: the same input and settings give the same
// render, up to what different compilers' and maths libraries' rounding explains.

#include "support/ReferenceRender.h"
#include "support/Spectrum.h"
#include "support/TestSignals.h"
#include "WindowsTestPaths.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// RMS of one channel over the whole buffer in decibels; a silent channel floors at -300 dB instead
// of minus infinity, so two silent channels differ by 0 rather than giving NaN.
double rmsDb (const juce::AudioBuffer<float>& buffer, int channel)
{
    return juce::Decibels::gainToDecibels ((double) buffer.getRMSLevel (channel, 0, buffer.getNumSamples()), -300.0);
}
} // namespace

TEST (WindowsMatchesLinux, RenderMatchesTheLinuxBuild)
{
    namespace reference = novu::test::referenceRender;

    // A leading '/' becomes "Z:", so the Linux output folder is read through Wine's drive mapping
    // of the build machine.
    const auto linuxFile = novu::test::fromBuildMachinePath (NOVU_LINUX_TEST_OUTPUT_DIR).getChildFile (reference::fileName);

    // With no Linux render there is nothing to compare against, so the test skips instead of
    // failing.
    if (! linuxFile.existsAsFile())
        GTEST_SKIP() << "no Linux reference render at " << linuxFile.getFullPathName()
                     << ": run the Linux hosted tests (NovuHostTests) first";

    const auto linuxRender = reference::read (linuxFile);
    ASSERT_TRUE (linuxRender.has_value()) << "unreadable: " << linuxFile.getFullPathName();

    // Counts must agree before the loop below, which indexes both buffers with the Windows sample
    // count.
    const auto windowsRender = reference::render();
    ASSERT_EQ (windowsRender.getNumChannels(), linuxRender->getNumChannels());
    ASSERT_EQ (windowsRender.getNumSamples(), linuxRender->getNumSamples());
    // A NaN or infinity in the render would make every level and sample difference below
    // meaningless.
    ASSERT_TRUE (novu::test::allFinite (windowsRender));

    // The partials of the input and of every branch.
    const double partialsHz[] = { 440.0, 440.0 * std::pow (2.0, 7.0 / 12.0), 880.0, 1000.0, 1100.0 };
    constexpr int analysisOrder = 16;
    float largestDifference = 0.0f;
    double largestRmsDifferenceDb = 0.0, largestPeakDifferenceDb = 0.0;

    for (int channel = 0; channel < 2; ++channel)
    {
        SCOPED_TRACE (testing::Message() << "channel " << channel);
        // Tolerances are 0.1 dB on a channel's RMS and 0.5 dB on each partial's spectral level;
        // the largest of each is kept across both channels for the report.
        const auto rmsDifferenceDb = std::abs (rmsDb (windowsRender, channel) - rmsDb (*linuxRender, channel));
        EXPECT_LE (rmsDifferenceDb, 0.1);
        largestRmsDifferenceDb = juce::jmax (largestRmsDifferenceDb, rmsDifferenceDb);

        const auto windowsSpectrum = Spectrum::ofEnd (channelOf (windowsRender, channel), analysisOrder, reference::sampleRate);
        const auto linuxSpectrum = Spectrum::ofEnd (channelOf (*linuxRender, channel), analysisOrder, reference::sampleRate);

        for (auto hz : partialsHz)
        {
            const auto peakDifferenceDb = std::abs (windowsSpectrum.levelDb (hz) - linuxSpectrum.levelDb (hz));
            EXPECT_LE (peakDifferenceDb, 0.5) << hz << " Hz";
            largestPeakDifferenceDb = juce::jmax (largestPeakDifferenceDb, peakDifferenceDb);
        }

        // The largest absolute sample difference has no threshold; it is only recorded and printed
        // as a measure of rounding drift.
        for (int i = 0; i < windowsRender.getNumSamples(); ++i)
            largestDifference = juce::jmax (largestDifference,
                                            std::abs (windowsRender.getSample (channel, i) - linuxRender->getSample (channel, i)));
    }

    RecordProperty ("largestSampleDifference", juce::String (largestDifference, 9).toStdString());
    // The dB figure is the negated level of the largest difference: 0.001 prints 60.0 dB, and a
    // zero difference prints 300.0 because of the -300 dB floor.
    std::printf ("Difference from the Linux build: largest sample %.9g (%.1f dB below full scale), "
                 "RMS %.4f dB, spectral peaks %.4f dB\n",
                 (double) largestDifference, -juce::Decibels::gainToDecibels ((double) largestDifference, -300.0),
                 largestRmsDifferenceDb, largestPeakDifferenceDb);
}
