/*
 * Installs itself as the framework's current logger for its lifetime, echoing every message to
 * stderr and calling std::abort when a message begins with the assertion-failure prefix.
 */
#include "AssertionAbortLogger.h"

#include "support/AssertionFailureLogger.h"

#include <cstdlib>
#include <iostream>

namespace novu::fuzz
{
AssertionAbortLogger::AssertionAbortLogger()
{
    juce::Logger::setCurrentLogger (this);
}

AssertionAbortLogger::~AssertionAbortLogger()
{
    juce::Logger::setCurrentLogger (nullptr);
}

void AssertionAbortLogger::logMessage (const juce::String& message)
{
    std::cerr << message << std::endl;

    // Messages without that prefix are only printed; the process keeps running.
    if (message.startsWith (test::AssertionFailureLogger::assertionPrefix))
        std::abort();
}
} // namespace novu::fuzz
