// The frequency-shift branch at 48 kHz, blocks of 512, shifting by 150 Hz with feedback: the cost
// per stereo sample ("per_stereo_sample") of the grain engine, the two shifters, the loop and the tank.

#include "OneFreqShiftBranchProcessor.h"
#include "BranchBenchmark.h"

static void BM_OneFreqShiftBranchProcessor (benchmark::State& state)
{
    OneFreqShiftBranchProcessor branch;
    branch.setShift (150.0f, false);
    runBranchBenchmark (state, branch);
}
BENCHMARK (BM_OneFreqShiftBranchProcessor);
