#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace novu::test
{
/** The longest any test waits for something that should happen at once. It is a safety net for a
    fault that would otherwise hang the run; a slow or loaded machine only makes a wait longer. */
constexpr int messageWaitCeilingMs = 60000;

/** Runs the message loop for at least the given time and until every message posted before the
    call has been delivered, so that asynchronous updates and posted calls have arrived. */
void runMessageLoop (int milliseconds = 50);

/** Runs the message loop until the condition holds (timers, windows appearing); false when the
    ceiling passed first. */
bool runMessageLoopUntil (const std::function<bool()>& condition, int ceilingMs = messageWaitCeilingMs);
} // namespace novu::test
