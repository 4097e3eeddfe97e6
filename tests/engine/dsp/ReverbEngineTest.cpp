#include "ReverbEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <iostream>

namespace reverbEngineTest
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::AudioBuffer<float> noise (int numSamples, juce::int64 seed = 1)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (2, numSamples);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < numSamples; ++n)
            buffer.setSample (c, n, random.nextFloat() - 0.5f);

    return buffer;
}

/** Runs the buffer through the engine block by block, in place. */
void run (ReverbEngine& engine, juce::AudioBuffer<float>& buffer)
{
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, length);
        engine.process (block);
    }
}

float peakMagnitudeOf (const std::vector<float>& x)
{
    float largest = 0.0f;
    for (auto v : x)
        largest = juce::jmax (largest, std::abs (v));
    return largest;
}

float peak (const juce::AudioBuffer<float>& buffer)
{
    return juce::jmax (buffer.getMagnitude (0, 0, buffer.getNumSamples()), buffer.getMagnitude (1, 0, buffer.getNumSamples()));
}

/** Half feedback, every branch at full level, the pitch branches an octave and two up. */
void setUpAndPrepare (ReverbEngine& engine)
{
    engine.setFeedback (0.5f);
    for (int k = 0; k < ReverbEngine::numBranches; ++k)
        engine.setBranchGain (k, 1.0f);
    engine.getBranch (ReverbEngine::pitchBranch1).setShift (12.0f, false);
    engine.getBranch (ReverbEngine::pitchBranch2).setShift (24.0f, false);
    engine.prepare (sampleRate, blockSize);
}

struct ReverbEngineTest : ::testing::Test
{
    ReverbEngineTest() { setUpAndPrepare (engine); }

    ReverbEngine engine;
};
} // namespace

TEST_F (ReverbEngineTest, NoiseGivesATail)
{
    auto buffer = noise (blockSize * 20);
    run (engine, buffer);

    auto tail = noise (blockSize * 20);
    tail.clear();
    run (engine, tail);
    EXPECT_GT (peak (tail), 1.0e-3f);
}

TEST_F (ReverbEngineTest, BranchGainsAtZeroGiveSilence)
{
    for (int k = 0; k < ReverbEngine::numBranches; ++k)
        engine.setBranchGain (k, 0.0f);
    engine.prepare (sampleRate, blockSize);

    auto buffer = noise (blockSize * 20);
    run (engine, buffer);
    EXPECT_EQ (peak (buffer), 0.0f);
}

TEST_F (ReverbEngineTest, ResetEmptiesEveryTail)
{
    auto buffer = noise (blockSize * 40);
    run (engine, buffer);

    engine.reset();

    auto after = noise (blockSize * 20);
    after.clear();
    run (engine, after);
    EXPECT_EQ (peak (after), 0.0f);
}

TEST_F (ReverbEngineTest, FreezeIgnoresNewInputAndHoldsFullFeedback)
{
    ReverbEngine other;
    setUpAndPrepare (other);

    auto first = noise (blockSize * 10);
    auto firstCopy = first;
    run (engine, first);
    run (other, firstCopy);

    engine.setFrozen (true);
    other.setFrozen (true);
    EXPECT_EQ (engine.tank.feedback.getTargetValue(), 1.0f);

    // A feedback change while frozen waits for the thaw.
    engine.setFeedback (0.2f);
    EXPECT_EQ (engine.tank.feedback.getTargetValue(), 1.0f);

    auto loud = noise (blockSize * 10, 5);
    auto silence = noise (blockSize * 10);
    silence.clear();
    run (engine, loud);
    run (other, silence);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < loud.getNumSamples(); ++n)
            ASSERT_EQ (loud.getSample (c, n), silence.getSample (c, n)) << c << " " << n;

    engine.setFrozen (false);
    EXPECT_FLOAT_EQ (engine.tank.feedback.getTargetValue(), 0.9f * 0.5f);
    engine.setFeedback (0.2f);
    EXPECT_FLOAT_EQ (engine.tank.feedback.getTargetValue(), 0.9f * 0.2f);
}

TEST_F (ReverbEngineTest, LongPreDelaysGrowTheLinesOnce)
{
    EXPECT_EQ (engine.getPreDelayCapacity(), 192000);

    engine.setPreDelay (100000.0f);
    EXPECT_EQ (engine.getPreDelayCapacity(), 192000);

    engine.setPreDelay (300000.0f);
    EXPECT_EQ (engine.getPreDelayCapacity(), 300001);

    engine.setPreDelay (300000.0f);
    engine.setPreDelay (250000.0f);
    EXPECT_EQ (engine.getPreDelayCapacity(), 300001);

    // Re-preparing keeps the grown lines.
    engine.prepare (sampleRate, blockSize);
    EXPECT_EQ (engine.getPreDelayCapacity(), 300001);
}

TEST_F (ReverbEngineTest, AbsurdPreDelaysAreHeldAtTheLongestLine)
{
    for (const float delay : { 1.0e12f, std::numeric_limits<float>::infinity(), std::nanf (""), -10.0f })
    {
        engine.setPreDelay (delay);
        EXPECT_EQ (engine.getPreDelayCapacity(), 192000) << delay;

        auto buffer = noise (blockSize * 4);
        run (engine, buffer);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < buffer.getNumSamples(); ++n)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, n))) << delay;
    }
}

TEST (ReverbEngine, BranchTanksDriftApartForTheSameInput)
{
    // The three branch tanks share every control, so only their random walks can tell them
    // apart: fed the same noise, each must sound different from the others within seconds
    // (about 5 to 12 dB of difference below the signal after 4 s). Two engines still sound
    // alike, so renderings repeat.
    constexpr auto numSamples = (size_t) (4 * sampleRate);
    std::array<ReverbEngine, 2> engines;

    for (auto& engine : engines)
    {
        for (int k = 0; k < ReverbEngine::numBranches; ++k)
            engine.getBranch (k).tank.modDepth.setTargetValue (0.02f); // full diffusion
        engine.prepare (sampleRate, blockSize);
    }

    const auto input = noise ((int) numSamples, 9);
    std::array<std::array<std::vector<float>, ReverbEngine::numBranches>, 2> outputs;

    for (size_t e = 0; e < engines.size(); ++e)
        for (int k = 0; k < ReverbEngine::numBranches; ++k)
        {
            auto& out = outputs[e][(size_t) k];
            out.resize (numSamples);
            auto& tank = engines[e].getBranch (k).tank;

            for (size_t n = 0; n < numSamples; ++n)
            {
                auto left = input.getSample (0, (int) n), right = input.getSample (1, (int) n);
                tank.processSample (left, right);
                out[n] = left;
            }
        }

    const auto lastSecond = numSamples - (size_t) sampleRate;
    auto energyOf = [&] (auto difference) {
        double sum = 0.0;
        for (auto n = lastSecond; n < numSamples; ++n)
            sum += (double) difference (n) * difference (n);
        return sum;
    };

    for (int a = 0; a < ReverbEngine::numBranches; ++a)
        for (int b = a + 1; b < ReverbEngine::numBranches; ++b)
        {
            const auto& x = outputs[0][(size_t) a];
            const auto& y = outputs[0][(size_t) b];
            const auto signal = energyOf ([&] (size_t n) { return x[n]; });
            const auto apart = energyOf ([&] (size_t n) { return x[n] - y[n]; });
            std::cout << "branch tanks " << a << " and " << b << ": difference " << 10.0 * std::log10 (apart / signal)
                      << " dB below the signal after 4 s\n";
            EXPECT_GT (apart, 1.0e-3 * signal) << a << " and " << b;
        }

    for (size_t k = 0; k < (size_t) ReverbEngine::numBranches; ++k)
        EXPECT_EQ (outputs[0][k], outputs[1][k]) << "branch " << k;
}

TEST (ReverbEngine, BranchTanksDriftAtANewPaceEveryFiveHundredSeconds)
{
    // The branch tanks' delays drift along random walks at 0.002 Hz: each delay glides in a
    // straight line to a new random point every 500 s. Heard through a tank, an echo then arrives
    // earlier at one steady pace for 500 s, then at another. Impulses every few seconds time the
    // echo of the long path (plain delays at zero diffusion, drifting far at a large depth; the
    // rate does not depend on either), and the times show where the pace changes.
    constexpr double rate = 16000.0;
    constexpr double probeSeconds = 5.0;
    constexpr double spanSeconds = 1160.0;
    constexpr double expectedSegmentSeconds = 500.0; // 1 / 0.002 Hz
    constexpr double departureSamples = 1.0;         // far above the timing's own spread

    ReverbEngine engine;
    auto& tank = engine.getBranch (ReverbEngine::pitchBranch1).tank;
    tank.diffusion.setTargetValue (0.0f);
    tank.modDepth.setTargetValue (0.5f);
    engine.prepare (rate, blockSize);

    // The long path arrives between a quarter and the whole of its undrifted delay (the short
    // path's ringing dies long before); its echo is negative (three sign flips).
    const auto probeLength = (size_t) (probeSeconds * rate);
    const auto earliest = (size_t) (rate * 0.1), latest = (size_t) (rate * 0.6);
    std::vector<double> times, arrivals;
    std::vector<float> response (probeLength);

    for (double t = 0.0; t < spanSeconds; t += probeSeconds)
    {
        for (size_t n = 0; n < probeLength; ++n)
        {
            auto left = n == 0 ? 1.0f : 0.0f, right = 0.0f;
            tank.processSample (left, right);
            response[n] = -left;
        }

        auto peak = earliest;
        for (auto n = earliest; n < latest; ++n)
            if (response[n] > response[peak])
                peak = n;

        // The centre of the echo, which the delays' interpolation spreads over a few samples.
        double weighted = 0.0, total = 0.0;
        for (auto n = peak - 8; n <= peak + 8; ++n)
        {
            const auto v = juce::jmax (0.0f, response[n]);
            weighted += (double) n * v;
            total += v;
        }

        times.push_back (t);
        arrivals.push_back (weighted / total);
    }

    // Where the arrival leaves the straight line that its first 100 s of a segment follow.
    const auto nextChange = [&] (double segmentStart) {
        double st = 0, sa = 0, stt = 0, sta = 0, count = 0;

        for (size_t k = 0; k < times.size(); ++k)
            if (times[k] >= segmentStart + probeSeconds && times[k] < segmentStart + 100.0)
            {
                st += times[k];
                sa += arrivals[k];
                stt += times[k] * times[k];
                sta += times[k] * arrivals[k];
                ++count;
            }

        const auto slope = (count * sta - st * sa) / (count * stt - st * st);
        const auto offset = (sa - slope * st) / count;

        for (size_t k = 0; k < times.size(); ++k)
            if (times[k] >= segmentStart + 100.0 && std::abs (arrivals[k] - (offset + slope * times[k])) > departureSamples)
                return times[k];

        return spanSeconds;
    };

    const auto firstChange = nextChange (0.0);
    const auto secondChange = nextChange (firstChange);
    std::cout << "branch tank echo: the drift changes pace after " << firstChange << " s and again after "
              << secondChange - firstChange << " s (probes every " << probeSeconds << " s)\n";

    // The change shows at the first probe after it.
    EXPECT_GE (firstChange, expectedSegmentSeconds);
    EXPECT_LE (firstChange, expectedSegmentSeconds + 2 * probeSeconds);
    EXPECT_NEAR (secondChange - firstChange, expectedSegmentSeconds, 2 * probeSeconds);
}

TEST (ReverbEngine, PreDelayLinesKeepRecordingWhileFrozen)
{
    // An impulse enters while frozen, behind half a second of pre-delay. Thawed before it comes
    // out of the lines, it is heard exactly as if freeze had never been on (the tank held
    // nothing); thawed after, the freeze gate has taken it.
    constexpr auto preDelay = (int) (0.5 * sampleRate);
    constexpr auto numBlocks = (int) (2.0 * sampleRate) / blockSize;
    struct Case
    {
        int thawBlock;
        bool heard;
    } cases[] = { { numBlocks / 8, true }, { numBlocks * 3 / 8, false } };

    auto render = [] (ReverbEngine& engine, int thawBlock) {
        engine.setPreDelay ((float) preDelay);
        setUpAndPrepare (engine);
        engine.setFrozen (thawBlock > 0);

        std::vector<float> out;
        juce::AudioBuffer<float> block (2, blockSize);

        for (int b = 0; b < numBlocks; ++b)
        {
            if (b == thawBlock)
                engine.setFrozen (false);

            block.clear();
            if (b == 0)
            {
                block.setSample (0, 0, 1.0f);
                block.setSample (1, 0, 1.0f);
            }

            engine.process (block);
            out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
        }

        return out;
    };

    ReverbEngine neverFrozen;
    const auto expected = render (neverFrozen, 0);
    ASSERT_GT (peakMagnitudeOf (expected), 1.0e-3f);

    for (const auto& c : cases)
    {
        ReverbEngine engine;
        const auto out = render (engine, c.thawBlock);

        if (c.heard)
            EXPECT_EQ (out, expected) << "thawed after " << c.thawBlock << " blocks";
        else
            EXPECT_EQ (peakMagnitudeOf (out), 0.0f) << "thawed after " << c.thawBlock << " blocks";
    }
}
} // namespace reverbEngineTest
