// The frequency shifter of the frequency-shift branch (both channels) at 48 kHz.

#include "FrequencyShifter.h"
#include "BranchBenchmark.h"

static void BM_FrequencyShifterPair (benchmark::State& state)
{
    constexpr int blockSize = 512;
    FrequencyShifter shifter;
    shifter.setShift (150.0f);
    shifter.prepare (48000.0, blockSize);

    juce::Random random (1);
    // One mono noise block in [-0.5, 0.5) feeds both channels: the left gets x and the right gets
    // -x.
    std::vector<float> input (blockSize);
    for (auto& x : input)
        x = random.nextFloat() - 0.5f;

    for (auto _ : state)
        for (auto x : input)
        {
            auto left = x, right = -x;
            shifter.processSample (left, right);
            benchmark::DoNotOptimize (left);
            benchmark::DoNotOptimize (right);
        }

    // Each iteration processes 512 stereo pairs, so the reported time is divided by 512 per
    // iteration.
    reportTimePerStereoSample (state, blockSize);
}
BENCHMARK (BM_FrequencyShifterPair);
