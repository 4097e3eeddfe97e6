#include "ReverbEngine.h"

#include <gtest/gtest.h>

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
