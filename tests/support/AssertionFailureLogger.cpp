/*
 * Installs itself as the framework's current logger for its lifetime, turning assertion lines into
 * failures of the running test.
 */
#include "AssertionFailureLogger.h"

#include <gtest/gtest.h>

#include <iostream>

namespace novu::test
{
AssertionFailureLogger::AssertionFailureLogger()
{
    juce::Logger::setCurrentLogger (this);
}

AssertionFailureLogger::~AssertionFailureLogger()
{
    juce::Logger::setCurrentLogger (nullptr);
}

void AssertionFailureLogger::logMessage (const juce::String& message)
{
    const auto isAssertion = message.startsWith (assertionPrefix);

    // With no test running there is nothing to fail, so the assertion line falls through to
    // stderr.
    if (isAssertion && ::testing::UnitTest::GetInstance()->current_test_info() != nullptr)
    {
        ADD_FAILURE() << message;
        return;
    }

    std::cerr << message << std::endl;
}
} // namespace novu::test
