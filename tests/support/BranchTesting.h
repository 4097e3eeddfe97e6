#pragma once

#include "TestSignals.h"

#include <OneBranchProcessor.h>

#include <gtest/gtest.h>

#include <cmath>

/** Runs a branch over a signal pair in blocks of the given size (the last one shorter). */
inline StereoSignal processInBlocks (OneBranchProcessor& branch, const std::vector<float>& left,
                                     const std::vector<float>& right, int blockSize)
{
    auto buffer = makeStereoBuffer (left, right);
    const auto total = buffer.getNumSamples();

    for (int start = 0; start < total; start += blockSize)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, juce::jmin (blockSize, total - start));
        branch.process (block);
    }

    return { channelOf (buffer, 0), channelOf (buffer, 1) };
}

/** Feeds a prepared branch loud noise for a minute and checks that the output stays finite and
    bounded and keeps sounding: the loop limits itself. */
inline void expectBoundedForAMinute (OneBranchProcessor& branch, double sampleRate)
{
    constexpr int blockSize = 512;
    const auto left = makeNoise (blockSize, 11);
    const auto right = makeNoise (blockSize, 12);
    juce::AudioBuffer<float> buffer (2, blockSize);

    float largest = 0.0f;
    double lastSecondEnergy = 0.0;
    const auto numBlocks = (int) (60.0 * sampleRate) / blockSize;

    for (int b = 0; b < numBlocks; ++b)
    {
        buffer.copyFrom (0, 0, left.data(), blockSize);
        buffer.copyFrom (1, 0, right.data(), blockSize);
        branch.process (buffer);

        for (int c = 0; c < 2; ++c)
            for (auto s : channelOf (buffer, c))
            {
                ASSERT_TRUE (std::isfinite (s)) << "block " << b;
                largest = std::max (largest, std::abs (s));
                if (b >= numBlocks - (int) sampleRate / blockSize)
                    lastSecondEnergy += (double) s * s;
            }
    }

    EXPECT_LT (largest, 16.0f);
    EXPECT_GT (lastSecondEnergy, 0.0);
}

/** Two branches set up alike give the same output whether the signal comes in blocks of 512 or
    in irregular blocks, empty ones included. */
template <typename Branch, typename Setup>
void expectSameOutputForAnyBlockSplit (Setup setup, double sampleRate)
{
    const auto numSamples = (int) (sampleRate * 3);
    const auto left = makeNoise (numSamples, 21, 0.5f);
    const auto right = makeNoise (numSamples, 22, 0.5f);

    Branch regular, irregular;
    setup (regular);
    setup (irregular);

    const auto expected = processInBlocks (regular, left, right, 512);

    auto buffer = makeStereoBuffer (left, right);
    juce::Random sizes (5);
    for (int start = 0; start < numSamples;)
    {
        const auto size = juce::jmin (sizes.nextInt (700), numSamples - start);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, size);
        irregular.process (block);
        start += size;
    }

    EXPECT_EQ (channelOf (buffer, 0), expected.left);
    EXPECT_EQ (channelOf (buffer, 1), expected.right);
}

/** After loud input and a reset, silence in gives silence out, and the same input gives the same
    output as from a fresh start. */
template <typename Branch, typename Setup>
void expectResetRestartsFromSilence (Setup setup, double sampleRate)
{
    const auto numSamples = (int) sampleRate;
    const auto loud = makeNoise (numSamples, 31);
    const std::vector<float> silence ((size_t) numSamples, 0.0f);

    Branch branch;
    setup (branch);
    const auto first = processInBlocks (branch, loud, loud, 512);

    branch.reset();
    const auto quiet = processInBlocks (branch, silence, silence, 512);
    EXPECT_EQ (quiet.left, silence);
    EXPECT_EQ (quiet.right, silence);

    branch.reset();
    const auto again = processInBlocks (branch, loud, loud, 512);
    EXPECT_EQ (again.left, first.left);
    EXPECT_EQ (again.right, first.right);
}
