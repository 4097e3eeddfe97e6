// Value texts are asked for by hosts from any thread, often for every parameter at once.

#include "NovuAudioProcessor.h"

#include <benchmark/benchmark.h>

static void BM_AllParameterTexts (benchmark::State& state)
{
    NovuAudioProcessor processor;
    const auto& params = processor.getParameters();

    for (auto _ : state)
        for (auto* p : params)
            benchmark::DoNotOptimize (p->getCurrentValueAsText());
}
BENCHMARK (BM_AllParameterTexts);
