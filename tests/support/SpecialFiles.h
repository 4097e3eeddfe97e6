#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace novu::test
{
/** A symbolic link at `link` holding `target` as it is (absolute, or relative to the link's
    folder). */
bool makeSymbolicLink (const juce::String& target, const juce::File& link);

/** A FIFO (named pipe) at `file`, which no one writes to. */
bool makeFifo (const juce::File& file);

/** Runs `action` on the calling thread. Should it still be running after the wait ceiling (a
    safety net: it blocked opening the FIFO for reading), the FIFO is opened for writing once,
    which lets the reader go on; the result then is false. */
bool finishesWithoutAWriter (const juce::File& fifo, const std::function<void()>& action);
} // namespace novu::test
