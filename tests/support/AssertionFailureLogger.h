#pragma once

#include <juce_core/juce_core.h>

namespace novu::test
{
/** Makes a framework assertion that fires fail the test that hit it. Builds with the framework's
    assertions on report each one through juce::Logger as "JUCE Assertion failure in <file>:<line>";
    while installed, this logger turns that line into a test failure of the running test (on whatever
    thread it fires) and writes every other message to stderr, as the framework would.

    An assertion outside any test (while the executable starts or shuts down, the leak detector's
    for one) goes to stderr, and so does every assertion of a plug-in the tests load, which has its
    own copy of the framework: ctest fails a test whose output holds the line (tests/CMakeLists.txt). */
class AssertionFailureLogger final : public juce::Logger
{
public:
    AssertionFailureLogger();
    ~AssertionFailureLogger() override;

    /** The framework's own text, at the start of every assertion it reports. */
    static constexpr const char* assertionPrefix = "JUCE Assertion failure";

protected:
    void logMessage (const juce::String& message) override;

private:
    JUCE_DECLARE_NON_COPYABLE (AssertionFailureLogger)
};
} // namespace novu::test
