// The two frequency shifters of the frequency-shift branch (one per channel) at 48 kHz.

#include "FrequencyShifter.h"
#include "BranchBenchmark.h"

static void BM_FrequencyShifterPair (benchmark::State& state)
{
    constexpr int blockSize = 512;
    FrequencyShifter left, right;
    for (auto* shifter : { &left, &right })
    {
        shifter->setShift (150.0f);
        shifter->prepare (48000.0, blockSize);
    }

    juce::Random random (1);
    std::vector<float> input (blockSize);
    for (auto& x : input)
        x = random.nextFloat() - 0.5f;

    for (auto _ : state)
        for (auto x : input)
        {
            benchmark::DoNotOptimize (left.processSample (x));
            benchmark::DoNotOptimize (right.processSample (-x));
        }

    reportTimePerStereoSample (state, blockSize);
}
BENCHMARK (BM_FrequencyShifterPair);
