// Fuzzes the preset reader: every input is the content of a preset file that one processor's
// presets manager loads, as a user steps through the presets of a folder.

#include "ProcessorFuzzingSession.h"
#include "support/StoredDataPaths.h"

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    novu::fuzz::ProcessorFuzzingSession::get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    novu::test::StoredDataPaths::loadPresetFile (novu::fuzz::ProcessorFuzzingSession::get().processor->presetsManager, data, size);
    return 0;
}
