// The chorus runs once per sample pair in front of the engine's tank.

#include "BranchBenchmark.h"
#include "StereoChorus.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
} // namespace

/** Full depth at a mid rate and width, controls at rest. */
static void BM_StereoChorus (benchmark::State& state)
{
    StereoChorus chorus;
    chorus.rate.setTargetValue (0.3f);
    chorus.depth.setTargetValue (1.0f);
    chorus.width.setTargetValue (0.7f);
    chorus.prepare (sampleRate, blockSize);

    juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);
    juce::Random random (1);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < blockSize; ++n)
            input.setSample (c, n, 0.1f * (2.0f * random.nextFloat() - 1.0f));

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        auto* l = buffer.getWritePointer (0);
        auto* r = buffer.getWritePointer (1);
        for (int n = 0; n < blockSize; ++n)
            chorus.processSample (l[n], r[n]);
        benchmark::DoNotOptimize (l);
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    reportTimePerStereoSample (state, blockSize);
}
BENCHMARK (BM_StereoChorus);
