// Each channel of the engine has a pre-delay line in front of the chorus.

#include "BranchBenchmark.h"
#include "PreDelayLine.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Times two lines (the engine's left and right) holding the given delay on noise. */
void runLines (benchmark::State& state, float delaySamples)
{
    PreDelayLine lines[2];
    for (auto& line : lines)
    {
        line.prepare (sampleRate); // the line's size first: targets are clamped to it
        line.setDelayTarget (delaySamples);
        line.prepare (sampleRate); // the delay jumps to its target
    }

    std::vector<float> input ((size_t) blockSize), buffer ((size_t) blockSize);
    juce::Random random (1);
    for (auto& x : input)
        x = 0.1f * (2.0f * random.nextFloat() - 1.0f);

    for (auto _ : state)
    {
        for (auto& line : lines)
        {
            buffer = input;
            line.process (buffer.data(), blockSize);
            benchmark::DoNotOptimize (buffer.data());
        }
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    reportTimePerStereoSample (state, blockSize);
}
} // namespace

/** A held delay of a little over 20 ms (a fractional number of samples). */
static void BM_PreDelayLine_Held (benchmark::State& state)
{
    runLines (state, (float) (0.02 * sampleRate) + 0.25f);
}
BENCHMARK (BM_PreDelayLine_Held);

/** No pre-delay (the default): the block passes through the line unchanged. */
static void BM_PreDelayLine_Zero (benchmark::State& state)
{
    runLines (state, 0.0f);
}
BENCHMARK (BM_PreDelayLine_Zero);
