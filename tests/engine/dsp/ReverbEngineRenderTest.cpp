#include "ReverbEngine.h"
#include "support/TestWorkload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace reverbEngineRenderTest
{
// A long render of the whole engine, compared with one stored in the fixtures: any change to the
// arithmetic of the audio path (a reordered sum, a changed coefficient, a lost lane) shows here,
// while a rewrite that keeps the arithmetic passes. The script exercises what moves: every
// control ramps, the shifts and their directions change, freeze goes on and off, the engine is
// reset mid-tail and the blocks come in odd sizes.
//
// NOVU_WRITE_RENDER_FIXTURE=1 writes the fixture from the code as it stands (and skips the
// comparison); do that only for a change that is meant to alter the sound.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int lengthSamples = 4 * 48000;
constexpr int maximumBlockSize = 1023;
constexpr int blockSizes[] { 1, 37, 512, 1023, 64, 5, 300 };

/** Energies are kept for every stretch of this many samples, and every sampleStride-th sample
    exactly. */
constexpr int energyStretch = 480;
constexpr int sampleStride = 97;

const char* fixtureName = "reverb-engine-render.txt";

juce::File fixtureFile()
{
    return juce::File (NOVU_TEST_FIXTURES_DIR).getChildFile (fixtureName);
}

/** A noise burst, then a tone on each side (440 Hz left, 1 kHz right) until 2.5 s, and a second
    burst after the reset. */
juce::AudioBuffer<float> makeInput (int numSamples)
{
    juce::AudioBuffer<float> input (2, numSamples);
    input.clear();
    juce::Random random (17);

    const auto burstEnd = (int) (0.3 * sampleRate);
    const auto toneEnd = (int) (2.5 * sampleRate);

    for (int n = 0; n < juce::jmin (numSamples, toneEnd); ++n)
    {
        const auto t = (double) n / sampleRate;
        auto l = 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * t);
        auto r = 0.25f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * t);

        if (n < burstEnd)
        {
            l += 0.5f * (random.nextFloat() - 0.5f);
            r += 0.5f * (random.nextFloat() - 0.5f);
        }

        input.setSample (0, n, l);
        input.setSample (1, n, r);
    }

    for (int n = (int) (3.3 * sampleRate); n < juce::jmin (numSamples, (int) (3.35 * sampleRate)); ++n)
        for (int c = 0; c < 2; ++c)
            input.setSample (c, n, 0.5f * (random.nextFloat() - 0.5f));

    return input;
}

/** 0 at `from` seconds, 1 at `to`, held outside. */
float ramp (double t, double from, double to)
{
    return (float) juce::jlimit (0.0, 1.0, (t - from) / (to - from));
}

/** Sets every control the way the processor does once per block, from the block's start time. */
void automate (ReverbEngine& engine, double t)
{
    engine.setPreDelay ((float) std::round ((t < 1.2 ? 0.01 : 0.04) * sampleRate));
    engine.setFeedback (0.3f + 0.5f * ramp (t, 0.0, 2.0));
    engine.setFrozen (t >= 2.0 && t < 2.8);

    const auto diffusion = 0.9f - 0.6f * ramp (t, 0.5, 1.5);
    const auto size = 0.4f + 0.5f * ramp (t, 0.2, 1.8);
    const auto lowCut = 20.0f + 180.0f * ramp (t, 1.0, 1.4);
    const auto highCut = 18000.0f - 12000.0f * ramp (t, 0.8, 2.2);
    const auto width = 1.0f - 0.7f * ramp (t, 1.5, 3.0);

    engine.tank.diffusion.setTargetValue (diffusion);
    engine.tank.size.setTargetValue (size);
    engine.tank.lowCut.setTargetValue (lowCut);
    engine.tank.highCut.setTargetValue (highCut);
    engine.tank.width.setTargetValue (width);
    engine.tank.modRate.setTargetValue (t < 1.0 ? 0.5f : 1.5f);
    engine.tank.modDepth.setTargetValue (0.02f * ramp (t, 0.0, 1.0));

    for (int k = 0; k < ReverbEngine::numBranches; ++k)
    {
        auto& tank = engine.getBranch (k).tank;
        tank.diffusion.setTargetValue (diffusion);
        tank.modDepth.setTargetValue (0.1f * diffusion);
        tank.size.setTargetValue (size);
        tank.lowCut.setTargetValue (lowCut);
        tank.highCut.setTargetValue (highCut);
        engine.getBranch (k).setWidth (width);
    }

    engine.getBranch (ReverbEngine::pitchBranch1).setShift (t < 1.0 ? 12.0f : 7.0f, false);
    engine.getBranch (ReverbEngine::pitchBranch2).setShift (t < 2.4 ? -5.0f : 19.0f, true);
    engine.getBranch (ReverbEngine::freqShiftBranch).setShift (t < 1.6 ? 35.0f : -120.0f, t >= 1.6);

    engine.setBranchGain (ReverbEngine::pitchBranch1, 0.8f - 0.4f * ramp (t, 2.5, 3.0));
    engine.setBranchGain (ReverbEngine::pitchBranch2, 0.6f);
    engine.setBranchGain (ReverbEngine::freqShiftBranch, 0.3f + 0.5f * ramp (t, 1.0, 1.2));

    engine.chorus.rate.setTargetValue (0.3f + 0.5f * ramp (t, 0.5, 2.5));
    engine.chorus.depth.setTargetValue (0.2f + 0.6f * ramp (t, 0.0, 3.0));
    engine.chorus.width.setTargetValue (width);
}

juce::AudioBuffer<float> render (int numSamples)
{
    auto buffer = makeInput (numSamples);

    ReverbEngine engine;
    automate (engine, 0.0);
    engine.prepare (sampleRate, maximumBlockSize);

    const auto resetAt = (int) (3.2 * sampleRate);
    auto resetDone = false;

    for (int start = 0, block = 0; start < numSamples; ++block)
    {
        if (! resetDone && start >= resetAt)
        {
            engine.reset();
            resetDone = true;
        }

        const auto length = juce::jmin (blockSizes[(size_t) block % std::size (blockSizes)], numSamples - start);
        automate (engine, (double) start / sampleRate);

        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, length);
        engine.process (view);
        start += length;
    }

    return buffer;
}

/** What the fixture holds of a render: the energy of each stretch and every sampleStride-th
    sample, per channel. */
struct RenderSummary
{
    std::vector<double> energies[2];
    std::vector<float> samples[2];
};

RenderSummary summarise (const juce::AudioBuffer<float>& buffer)
{
    RenderSummary summary;

    for (int c = 0; c < 2; ++c)
    {
        const auto* x = buffer.getReadPointer (c);

        for (int start = 0; start + energyStretch <= buffer.getNumSamples(); start += energyStretch)
        {
            double energy = 0.0;
            for (int n = start; n < start + energyStretch; ++n)
                energy += (double) x[n] * (double) x[n];
            summary.energies[c].push_back (energy);
        }

        for (int n = 0; n < buffer.getNumSamples(); n += sampleStride)
            summary.samples[c].push_back (x[n]);
    }

    return summary;
}

void write (const RenderSummary& summary, const juce::File& file)
{
    std::ostringstream text;
    text.precision (17);

    for (int c = 0; c < 2; ++c)
    {
        text << "energies " << c << ' ' << summary.energies[c].size() << '\n';
        for (auto e : summary.energies[c])
            text << e << '\n';

        text << "samples " << c << ' ' << summary.samples[c].size() << '\n';
        for (auto s : summary.samples[c])
            text << (double) s << '\n';
    }

    ASSERT_TRUE (file.replaceWithText (text.str()));
}

bool read (const juce::File& file, RenderSummary& summary)
{
    std::ifstream in (file.getFullPathName().toStdString());

    for (int c = 0; c < 2 && in; ++c)
    {
        std::string label;
        int channel = -1;
        size_t count = 0;

        in >> label >> channel >> count;
        if (label != "energies" || channel != c)
            return false;
        summary.energies[c].resize (count);
        for (auto& e : summary.energies[c])
            in >> e;

        in >> label >> channel >> count;
        if (label != "samples" || channel != c)
            return false;
        std::vector<double> values (count);
        for (auto& v : values)
            in >> v;
        summary.samples[c].assign (values.begin(), values.end());
    }

    return (bool) in;
}
} // namespace

TEST (ReverbEngineRender, MatchesTheStoredRenderThroughAutomationFreezeResetAndOddBlocks)
{
    if (const char* flag = std::getenv ("NOVU_WRITE_RENDER_FIXTURE"); flag != nullptr && std::string (flag) == "1")
    {
        write (summarise (render (lengthSamples)), fixtureFile());
        GTEST_SKIP() << "wrote " << fixtureFile().getFullPathName();
    }

    RenderSummary expected;
    ASSERT_TRUE (read (fixtureFile(), expected)) << "no readable fixture " << fixtureFile().getFullPathName();

    // Slow (instrumented) builds compare the start of the render only.
    const auto numSamples = juce::jmin (lengthSamples, novu::test::TestWorkload::scale (lengthSamples, 24000));
    const auto actual = summarise (render (numSamples));

    // The same float operations in the same order give the same bits; the tolerance only leaves
    // room for a compiler that contracts a multiply and an add into one rounding, a few float
    // steps per pass through the loops (-100 dB below the render's level). A changed coefficient
    // or a lost term moves samples by orders of magnitude more.
    float level = 0.0f;
    for (auto& channel : expected.samples)
        for (auto s : channel)
            level = juce::jmax (level, std::abs (s));
    ASSERT_GT (level, 0.05f) << "the stored render is nearly silent: it proves nothing";

    const auto sampleTolerance = 1.0e-5f * level;
    const auto relativeEnergyTolerance = 1.0e-4;

    for (int c = 0; c < 2; ++c)
    {
        ASSERT_LE (actual.samples[c].size(), expected.samples[c].size());
        ASSERT_LE (actual.energies[c].size(), expected.energies[c].size());

        int mismatches = 0;
        for (size_t i = 0; i < actual.samples[c].size() && mismatches < 10; ++i)
        {
            if (std::abs (actual.samples[c][i] - expected.samples[c][i]) > sampleTolerance)
            {
                ++mismatches;
                ADD_FAILURE() << "channel " << c << ", sample " << i * sampleStride << " (" << (double) i * sampleStride / sampleRate
                              << " s): " << actual.samples[c][i] << " instead of " << expected.samples[c][i];
            }
        }

        for (size_t i = 0; i < actual.energies[c].size() && mismatches < 10; ++i)
        {
            const auto e = expected.energies[c][i];
            if (std::abs (actual.energies[c][i] - e) > relativeEnergyTolerance * e + 1.0e-12)
            {
                ++mismatches;
                ADD_FAILURE() << "channel " << c << ", energy of stretch " << i << " (" << (double) i * energyStretch / sampleRate
                              << " s): " << actual.energies[c][i] << " instead of " << e;
            }
        }
    }
}
} // namespace reverbEngineRenderTest
