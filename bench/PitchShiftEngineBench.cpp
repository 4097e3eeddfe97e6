// The grain shifter alone, an octave up at 48 kHz: its share of a pitch branch's cost.

#include "PitchShiftEngine.h"
#include "BranchBenchmark.h"

static void BM_PitchShiftEngine (benchmark::State& state)
{
    constexpr int blockSize = 512;
    PitchShiftEngine engine;
    engine.setWindowSeconds (1.5f);
    engine.prepare (48000.0);
    engine.setRatio (2.0f);

    juce::Random random (1);
    std::vector<float> input (blockSize);
    for (auto& x : input)
        x = random.nextFloat() - 0.5f;

    auto run = [&] {
        for (auto x : input)
        {
            auto left = x, right = -x;
            engine.processSample (left, right);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }
    };

    for (int b = 0; b < 200; ++b) // past the start-up, so every head plays
        run();

    for (auto _ : state)
        run();

    reportTimePerStereoSample (state, blockSize);
}
BENCHMARK (BM_PitchShiftEngine);
