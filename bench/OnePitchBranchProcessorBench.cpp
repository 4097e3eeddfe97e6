// One pitch branch at 48 kHz, blocks of 512, an octave up with feedback: the cost per stereo
// sample ("per_stereo_sample") of the grain shifter, the loop and the branch tank.

#include "OnePitchBranchProcessor.h"
#include "BranchBenchmark.h"

static void BM_OnePitchBranchProcessor (benchmark::State& state)
{
    OnePitchBranchProcessor branch;
    branch.setShift (12.0f, false);
    runBranchBenchmark (state, branch);
}
BENCHMARK (BM_OnePitchBranchProcessor);
