// Fuzzes the preset reader: every input is the content of a preset file that one processor's
// presets manager loads, as a user steps through the presets of a folder.

#include "FuzzingSession.h"
#include "NovuAudioProcessor.h"
#include "support/StoredDataPaths.h"

namespace
{
struct PresetFileTarget
{
    novu::fuzz::FuzzingSession session;
    std::unique_ptr<NovuAudioProcessor> processor { dynamic_cast<NovuAudioProcessor*> (createPluginFilter()) };
};

PresetFileTarget* target = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Made here, so it is destroyed at exit before the framework's leak counters that it started.
    static PresetFileTarget instance;
    target = &instance;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    novu::test::StoredDataPaths::loadPresetFile (target->processor->presetsManager, data, size);
    return 0;
}
