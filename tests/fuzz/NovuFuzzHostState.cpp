// Fuzzes the host state: every input is a state blob a host hands to the processor, one processor
// made before the first input, as one plug-in instance lives through many restores in a session.
// The state the processor then writes must restore; one that would not aborts, which keeps the
// input.

#include "ProcessorFuzzingSession.h"
#include "support/StoredDataPaths.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    novu::fuzz::ProcessorFuzzingSession::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (! novu::test::StoredDataPaths::restoreHostState (*novu::fuzz::ProcessorFuzzingSession::get().processor, data, size))
        std::abort();

    return 0;
}
