#include "MessageLoop.h"

#include "WindowEvents.h"

#include <atomic>
#include <memory>

namespace novu::test
{
namespace
{
constexpr int dispatchSliceMs = 5;
} // namespace

bool runMessageLoopUntil (const std::function<bool()>& condition, int ceilingMs)
{
    auto* messageManager = juce::MessageManager::getInstance();
    const auto giveUpAt = juce::Time::getMillisecondCounterHiRes() + ceilingMs;

    while (! condition())
    {
        readQueuedWindowEvents();

        if (juce::Time::getMillisecondCounterHiRes() > giveUpAt)
            return false;

        messageManager->runDispatchLoopUntil (dispatchSliceMs);
    }

    return true;
}

void runMessageLoop (int milliseconds)
{
    // The queue delivers in order: once a marker posted now has arrived, so has everything posted
    // before it, however long a loaded machine takes to get there.
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { delivered->store (true); });

    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
    runMessageLoopUntil ([&delivered] { return delivered->load(); });
}
} // namespace novu::test
