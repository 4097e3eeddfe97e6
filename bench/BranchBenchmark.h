#pragma once

#include "OneBranchProcessor.h"

#include <benchmark/benchmark.h>

/** Reports the time per stereo sample of a benchmark that processes blocks of the given size. */
inline void reportTimePerStereoSample (benchmark::State& state, int blockSize)
{
    // An inverted rate: time per stereo sample.
    state.counters["per_stereo_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                              benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** Times a branch set up as the engine runs it (48 kHz, blocks of 512, feedback 0.5, the tank
    modulated) on noise, reporting the time per stereo sample. */
inline void runBranchBenchmark (benchmark::State& state, OneBranchProcessor& branch)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    branch.feedback.setTargetValue (0.5f);
    branch.tank.modRate.setTargetValue (0.002f);
    branch.tank.modDepth.setTargetValue (0.02f);
    branch.setWidth (1.0f);
    branch.prepare (sampleRate, blockSize);

    juce::Random random (1);
    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            input.setSample (c, i, random.nextFloat() * 0.5f - 0.25f);

    // Run past the grain start-up so every head plays.
    for (int b = 0; b < 200; ++b)
    {
        buffer.makeCopyOf (input, true);
        branch.process (buffer);
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        branch.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    reportTimePerStereoSample (state, blockSize);
}
