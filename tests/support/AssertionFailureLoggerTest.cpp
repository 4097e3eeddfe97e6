/*
 * Checks that the logger makes a framework assertion fail the running test, whether it fires on
 * the test's thread or on another one, and that a holding assertion or a plain log message fails
 * nothing.
 */
#include "support/AssertionFailureLogger.h"

#include <gtest/gtest-spi.h>

#include <thread>

// Only builds with the framework's assertions on (NOVU_ASSERTIONS) report them at all.
#if JUCE_DEBUG || JUCE_LOG_ASSERTIONS
 #define NOVU_FRAMEWORK_ASSERTIONS_ON 1
#else
 #define NOVU_FRAMEWORK_ASSERTIONS_ON 0
#endif

namespace
{
void failAnAssertion()
{
    jassertfalse;
}

// The parameter goes unused when jassert compiles to nothing, as it does with assertions off.
void checkAFalseCondition ([[maybe_unused]] int denominator)
{
    jassert (denominator != 0);
}
} // namespace

TEST (AssertionFailureLogger, FailedAssertionFailsTheRunningTest)
{
    // With assertions off nothing is ever logged, so the expected failure would never come.
    if (! NOVU_FRAMEWORK_ASSERTIONS_ON)
        GTEST_SKIP() << "built with the framework's assertions off";

    EXPECT_NONFATAL_FAILURE (failAnAssertion(), "JUCE Assertion failure in AssertionFailureLoggerTest.cpp");
    EXPECT_NONFATAL_FAILURE (checkAFalseCondition (0), "JUCE Assertion failure in AssertionFailureLoggerTest.cpp");
}

TEST (AssertionFailureLogger, AssertionOnAnotherThreadFailsTheRunningTest)
{
    if (! NOVU_FRAMEWORK_ASSERTIONS_ON)
        GTEST_SKIP() << "built with the framework's assertions off";

    // The failure is added from another thread, which the plain macro does not catch; join makes
    // it fire before the check ends.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS (std::thread (failAnAssertion).join(), "JUCE Assertion failure");
}

TEST (AssertionFailureLogger, HoldingAssertionIsNoFailure)
{
    // Passes only if neither call adds a failure; the log message goes to stderr instead.
    checkAFalseCondition (1);
    juce::Logger::writeToLog ("a message that is not an assertion");
}
