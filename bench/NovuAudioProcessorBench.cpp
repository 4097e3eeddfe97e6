// The whole processBlock at 48 kHz stereo, as a host calls it. The real-time factor counter is
// seconds of audio processed per second of CPU time on one core.

#include "NovuAudioProcessor.h"
#include "ParameterIDs.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
constexpr double sampleRate = 48000.0;

/** Keeps the processor's preset folders out of the real home folders. */
void redirectApplicationData()
{
    static const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("novu-bench-data");
    setenv ("NOVU_DATA_ROOT", root.getFullPathName().toRawUTF8(), 0);
}

void setParameter (NovuAudioProcessor& processor, const juce::String& id, float value)
{
    auto* parameter = processor.parameters.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void processBlocks (benchmark::State& state, bool allBranchesUp)
{
    juce::ScopedJuceInitialiser_GUI juce;
    redirectApplicationData();

    const auto blockSize = (int) state.range (0);
    NovuAudioProcessor processor;

    if (allBranchesUp)
        setParameter (processor, ParameterIDs::freqShiftGain, 80.0f);

    processor.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    juce::Random random (1);

    // Noise keeps every stage busy; the same block again and again is enough for that.
    juce::AudioBuffer<float> input (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < blockSize; ++n)
            input.setSample (c, n, 0.25f * (2.0f * random.nextFloat() - 1.0f));

    // Past the ramps of the first blocks.
    for (int i = 0; i < (int) (sampleRate / blockSize); ++i)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        buffer.makeCopyOf (input, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    const auto audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["realtime_factor"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.counters["ns_per_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                          benchmark::Counter::OneK::kIs1000);
}

void BM_ProcessBlockDefaults (benchmark::State& state) { processBlocks (state, false); }
void BM_ProcessBlockAllBranchesUp (benchmark::State& state) { processBlocks (state, true); }
} // namespace

BENCHMARK (BM_ProcessBlockDefaults)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessBlockAllBranchesUp)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
