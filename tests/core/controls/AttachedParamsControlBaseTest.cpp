/*
 * Checks how AttachedParamsControlBase hands parameter changes to setValueFromParameter. A change
 * made on the message thread arrives at once, and one made on another thread waits for the message
 * loop. A later message-thread change also carries along values still waiting from another thread.
 * Each test builds a ParameterStateProcessor with the controls layout and a control given a list
 * of parameter IDs. RecordingControl keeps only the last value per ID, so the tests count
 * parameters delivered rather than calls.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

#include "support/ParameterStateProcessor.h"

using novu::test::ParameterStateProcessor;

namespace
{
/** Records what reaches the control, and on which thread. */
struct RecordingControl : vl::pluginCore::AttachedParamsControlBase
{
    using AttachedParamsControlBase::AttachedParamsControlBase;

    void setValueFromParameter (const juce::String& parameterID, float value) override
    {
        // Any delivery off the message thread fails whichever test triggered it, not just the
        // thread tests.
        EXPECT_TRUE (juce::MessageManager::existsAndIsCurrentThread());
        // A repeated delivery for the same ID overwrites the entry, so the map's size counts
        // distinct parameters.
        applied[parameterID] = value;
    }

    std::map<juce::String, float> applied;
};
} // namespace

TEST (AttachedParamsControlBase, ChangeFromAnotherThreadWaitsForTheMessageLoop)
{
    ParameterStateProcessor processor (ParameterStateProcessor::createControlsLayout());
    RecordingControl control (processor.parameters, { "low", "high" });

    processor.setFromAnotherThread ("low", 250.0f);
    // The value from another thread is still pending here, because no message loop has run yet.
    EXPECT_TRUE (control.applied.empty());

    novu::test::runMessageLoop();
    ASSERT_EQ (control.applied.count ("low"), 1u);
    EXPECT_NEAR (control.applied["low"], 250.0f, 0.5f);
}

TEST (AttachedParamsControlBase, ChangeOnTheMessageThreadIsAppliedAtOnce)
{
    ParameterStateProcessor processor (ParameterStateProcessor::createControlsLayout());
    RecordingControl control (processor.parameters, { "low", "high" });

    // No message loop runs after this, so the value must reach the control inside the call itself.
    processor.set ("high", 8000.0f);

    ASSERT_EQ (control.applied.count ("high"), 1u);
    EXPECT_NEAR (control.applied["high"], 8000.0f, 0.5f);
}

TEST (AttachedParamsControlBase, MessageThreadChangeTakesAlongWhatAnotherThreadLeft)
{
    ParameterStateProcessor processor (ParameterStateProcessor::createControlsLayout());
    RecordingControl control (processor.parameters, { "low", "high" });

    processor.setFromAnotherThread ("high", 9000.0f);
    // No loop runs between the two calls, so the message-thread set of "low" must also flush the
    // pending 9000 for "high"; that is why two entries are expected.
    processor.set ("low", 300.0f);

    ASSERT_EQ (control.applied.size(), 2u);
    EXPECT_NEAR (control.applied["high"], 9000.0f, 0.5f);
    EXPECT_NEAR (control.applied["low"], 300.0f, 0.5f);
}

TEST (AttachedParamsControlBase, IgnoresParametersItWasNotGiven)
{
    ParameterStateProcessor processor (ParameterStateProcessor::createControlsLayout());
    // The control is given only "low", so "gain" set on the message thread and "high" set from
    // another thread are both outside its list.
    RecordingControl control (processor.parameters, { "low" });

    processor.set ("gain", 0.2f);
    processor.setFromAnotherThread ("high", 9000.0f);
    novu::test::runMessageLoop();

    EXPECT_TRUE (control.applied.empty());
}

TEST (AttachedParamsControlBase, DestroyedControlHearsNothingMore)
{
    /** Writes what it hears into a log that outlives it. */
    struct LoggingControl : vl::pluginCore::AttachedParamsControlBase
    {
        // The log belongs to the test and is held by reference, so what each control heard stays
        // readable after that control is destroyed.
        LoggingControl (juce::AudioProcessorValueTreeState& s, const char* nameToUse, std::vector<std::pair<juce::String, float>>& logToUse)
            : AttachedParamsControlBase (s, { "low" }), name (nameToUse), log (logToUse) {}

        void setValueFromParameter (const juce::String&, float value) override { log.emplace_back (name, value); }

        juce::String name;
        std::vector<std::pair<juce::String, float>>& log;
    };

    ParameterStateProcessor processor (ParameterStateProcessor::createControlsLayout());
    std::vector<std::pair<juce::String, float>> log;
    // Held on the heap so that reset() can destroy it in the middle of the test while the survivor
    // stays attached.
    auto control = std::make_unique<LoggingControl> (processor.parameters, "closed", log);
    LoggingControl survivor (processor.parameters, "open", log);

    // A value from another thread is waiting for the closed control when it goes.
    processor.setFromAnotherThread ("low", 400.0f);
    // This control goes while 400 is still queued for it; neither that value nor any later one may
    // reach it.
    control.reset();

    processor.setFromAnotherThread ("low", 500.0f);
    processor.set ("low", 600.0f);
    novu::test::runMessageLoop();

    ASSERT_FALSE (log.empty());
    // Every entry must come from the survivor; on failure the offending value is printed.
    for (const auto& [name, value] : log)
        EXPECT_EQ (name, "open") << value;

    // The control that is still open heard the changes up to the last one.
    EXPECT_NEAR (log.back().second, 600.0f, 0.5f);
}
