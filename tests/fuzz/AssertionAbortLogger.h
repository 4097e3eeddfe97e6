#pragma once

#include <juce_core/juce_core.h>

namespace novu::fuzz
{
/** Makes a framework assertion that fires abort the fuzzer, which then reports the input that hit
    it as a crash and keeps that input. Builds with the framework's assertions on report each one
    through juce::Logger; while installed, this logger writes every message to stderr and aborts
    after an assertion's. */
class AssertionAbortLogger final : public juce::Logger
{
public:
    AssertionAbortLogger();
    ~AssertionAbortLogger() override;

protected:
    void logMessage (const juce::String& message) override;

private:
    JUCE_DECLARE_NON_COPYABLE (AssertionAbortLogger)
};
} // namespace novu::fuzz
