// The tank runs four times in the plug-in (the engine's and one per branch), every sample.

#include "BranchBenchmark.h"
#include "DiffusionTank.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Builds one stereo block of noise in [-0.1, 0.1): nextFloat gives [0, 1), so 2x - 1 gives [-1,
// 1), then times 0.1. The fixed seed of 1 gives every benchmark and every run the same input.
juce::AudioBuffer<float> makeNoise()
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < blockSize; ++n)
            buffer.setSample (c, n, 0.1f * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

void reportPerSample (benchmark::State& state)
{
    // One item is one sample frame, so each iteration counts 512 items.
    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    reportTimePerStereoSample (state, blockSize);
}

// With modulated set, the depth target is 0.016 and the rate target 0.002; otherwise both are
// zero.
void prepareTank (DiffusionTank& tank, bool modulated)
{
    tank.feedback.setTargetValue (0.9f);
    tank.size.setTargetValue (0.5f);
    tank.diffusion.setTargetValue (0.8f);
    tank.modDepth.setTargetValue (modulated ? 0.016f : 0.0f);
    tank.modRate.setTargetValue (modulated ? 0.002f : 0.0f);
    tank.prepare (sampleRate);
}
} // namespace

/** The engine's tank: unmodulated, controls at rest. */
static void BM_DiffusionTank_Engine (benchmark::State& state)
{
    DiffusionTank tank;
    prepareTank (tank, false);
    const auto input = makeNoise();
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        // The tank works in place, so the input is copied back first. Without this, each block's
        // output would become the next block's input.
        buffer.makeCopyOf (input, true);
        tank.process (buffer);
        // Keeps the tank's output in use, so the compiler cannot drop the processing.
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerSample (state);
}
BENCHMARK (BM_DiffusionTank_Engine);

/** A branch's tank: modulated delays, called one sample pair at a time. */
static void BM_DiffusionTank_BranchSamplePairs (benchmark::State& state)
{
    DiffusionTank tank;
    prepareTank (tank, true);
    const auto input = makeNoise();
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        auto* l = buffer.getWritePointer (0);
        auto* r = buffer.getWritePointer (1);
        // Processes one call per left and right pair, instead of one process call per block.
        for (int n = 0; n < blockSize; ++n)
            tank.processSample (l[n], r[n]);
        benchmark::DoNotOptimize (l);
    }
    reportPerSample (state);
}
BENCHMARK (BM_DiffusionTank_BranchSamplePairs);

/** Worst case: both cut frequencies and the size ramp in every block. */
static void BM_DiffusionTank_RampingCuts (benchmark::State& state)
{
    DiffusionTank tank;
    prepareTank (tank, true);
    const auto input = makeNoise();
    juce::AudioBuffer<float> buffer (2, blockSize);
    bool up = false;

    for (auto _ : state)
    {
        // The targets flip between two sets of values on every iteration: high cut 12000 or 6000,
        // low cut 200 or 100, size 0.6 or 0.5. Every block therefore starts with a new target.
        up = ! up;
        tank.highCut.setTargetValue (up ? 12000.0f : 6000.0f);
        tank.lowCut.setTargetValue (up ? 200.0f : 100.0f);
        tank.size.setTargetValue (up ? 0.6f : 0.5f);
        buffer.makeCopyOf (input, true);
        tank.process (buffer);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportPerSample (state);
}
BENCHMARK (BM_DiffusionTank_RampingCuts);
