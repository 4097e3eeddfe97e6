// A project file's state may lock any ids, as many as a state holds. Ids can be made to share the
// framework's string hash at will; thousands of them must restore about as fast as the same number
// of ordinary ids, or the host freezes while the project opens.

#include "support/HostedNovu.h"
#include "support/HostedState.h"
#include "support/IdsOfPairs.h"
#include <vl_plugin_core/vl_plugin_core.h>

#include <gtest/gtest.h>

#include <time.h>

namespace hostedLockedIdsTest
{
using novu::test::HostedState;
using novu::test::idsOfPairs;

namespace
{
constexpr int numIds = 16000;

/** The locks a state names: "wet", every id, then some of them and "wet" again, blanks and "dry"
    twice. */
juce::String lockListOf (const juce::StringArray& ids)
{
    juce::StringArray list ("wet");
    list.addArray (ids);
    list.addArray (ids, 0, 100);
    list.addArray ({ "wet", "", " ", "dry", "dry" });
    return list.joinIntoString (";");
}

/** Each lock once, where it first stands. */
juce::StringArray distinctLocksOf (const juce::StringArray& ids)
{
    juce::StringArray locks ("wet");
    locks.addArray (ids);
    locks.add ("dry");
    return locks;
}

/** Whether `written` holds some of `distinct`, each once, in the same order. */
bool keepsEachOnceInOrder (const juce::StringArray& written, const juce::StringArray& distinct)
{
    int next = 0;

    for (const auto& lock : written)
    {
        while (next < distinct.size() && distinct[next] != lock)
            ++next;

        if (next == distinct.size())
            return false;

        ++next;
    }

    return true;
}

/** The processor's state with its locks replaced. */
juce::MemoryBlock withLocks (const juce::MemoryBlock& processorState, const juce::String& locks)
{
    auto xml = juce::AudioProcessor::getXmlFromBinary (processorState.getData(), (int) processorState.getSize());

    if (xml == nullptr)
        return {};

    xml->setAttribute ("lockedParams", locks);
    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (*xml, state);
    return state;
}

/** The CPU time the calling thread has used, in seconds: other work on a loaded machine, and other
    threads of ours, do not count. */
double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + (double) now.tv_nsec * 1.0e-9;
}

juce::String textOf (juce::AudioPluginInstance& plugin, const char* parameterName)
{
    auto* parameter = novu::test::findParameterByName (plugin, parameterName);
    return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String ("(no parameter)");
}
} // namespace

TEST (HostedLockedIds, IdsSharingOneStringHashRestoreAboutAsFastAsOrdinaryOnes)
{
    // Two states of one instance, "wet" moved between them.
    auto source = novu::test::loadHostedNovu();
    ASSERT_NE (source, nullptr);
    auto* wet = novu::test::findParameterByName (*source, "wet");
    ASSERT_NE (wet, nullptr);

    wet->setValueNotifyingHost (0.25f);
    const auto wetLocked = wet->getCurrentValueAsText();
    const auto lockingState = HostedState::getProcessorState (*source);
    wet->setValueNotifyingHost (0.75f);
    const auto wetMoved = wet->getCurrentValueAsText();
    const auto movedState = HostedState::getProcessorState (*source);
    const auto movingState = HostedState::wrapForHost (movedState.getData(), movedState.getSize());
    ASSERT_NE (wetLocked, wetMoved);

    const auto sharingIds = idsOfPairs (numIds, false);
    const auto ordinaryIds = idsOfPairs (numIds, true);
    ASSERT_EQ (sharingIds[0].hash(), sharingIds[numIds - 1].hash());
    ASSERT_NE (ordinaryIds[0].hash(), ordinaryIds[numIds - 1].hash());

    const auto sharingState = withLocks (lockingState, lockListOf (sharingIds));
    const auto ordinaryState = withLocks (lockingState, lockListOf (ordinaryIds));
    ASSERT_GT (sharingState.getSize(), 400000u);
    ASSERT_EQ (sharingState.getSize(), ordinaryState.getSize());

    const auto sharingBlob = HostedState::wrapForHost (sharingState.getData(), sharingState.getSize());
    const auto ordinaryBlob = HostedState::wrapForHost (ordinaryState.getData(), ordinaryState.getSize());

    // The framework's hosting hands a state to the plug-in on the calling thread, which restores it
    // there: that thread's CPU time is the restore's. Each state goes into fresh instances, as a
    // project opens, taking turns, and the quickest of a few tries of each counts, so that a machine
    // busy with other work cannot make either look slow. A twentieth of a second on top keeps the
    // ratio of small times (a sanitizer's run, a cold cache) from mattering.
    constexpr int mostTries = 3;
    constexpr double mostTimesSlower = 3.0, allowance = 0.05;
    double quickestSharing = 0.0, quickestOrdinary = 0.0;

    for (int attempt = 0; attempt < mostTries; ++attempt)
    {
        for (const auto* blob : { &ordinaryBlob, &sharingBlob })
        {
            auto instance = novu::test::loadHostedNovu();
            ASSERT_NE (instance, nullptr);

            const auto start = threadCpuSeconds();
            instance->setStateInformation (blob->getData(), (int) blob->getSize());
            const auto seconds = threadCpuSeconds() - start;

            auto& quickest = blob == &sharingBlob ? quickestSharing : quickestOrdinary;
            quickest = attempt == 0 ? seconds : juce::jmin (quickest, seconds);
        }

        if (quickestSharing <= mostTimesSlower * quickestOrdinary + allowance)
            break;
    }

    const auto sharingMs = juce::String (quickestSharing * 1000.0, 1).toStdString();
    const auto ordinaryMs = juce::String (quickestOrdinary * 1000.0, 1).toStdString();
    RecordProperty ("restore_ordinary_ids_ms", ordinaryMs);
    RecordProperty ("restore_ids_sharing_one_hash_ms", sharingMs);
    EXPECT_LE (quickestSharing, mostTimesSlower * quickestOrdinary + allowance)
        << numIds << " locked ids sharing one string hash took " << sharingMs << " ms of CPU time to restore, as many ordinary ones "
        << ordinaryMs << " ms";

    // The restored instance keeps each lock once, in the order they first stand (ids that name no
    // parameter may go), and the lock on "wet" holds against a state that moves it.
    auto restored = novu::test::loadHostedNovu();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (sharingBlob.getData(), (int) sharingBlob.getSize());
    const auto written = HostedState::getProcessorState (*restored);
    // Read with the product's reader: the framework's slows down with the square of an attribute's
    // references, and every id here holds some.
    const auto xml = vl::pluginCore::readHostStateXml (written.getData(), (int) written.getSize());
    ASSERT_NE (xml, nullptr);
    const auto locks = juce::StringArray::fromTokens (xml->getStringAttribute ("lockedParams"), ";", {});
    EXPECT_TRUE (keepsEachOnceInOrder (locks, distinctLocksOf (sharingIds))) << locks.size() << " locks written";
    EXPECT_TRUE (locks.contains ("wet") && locks.contains ("dry"));
    EXPECT_EQ (textOf (*restored, "wet"), wetLocked);

    restored->setStateInformation (movingState.getData(), (int) movingState.getSize());
    EXPECT_EQ (textOf (*restored, "wet"), wetLocked) << "the lock did not hold";

    auto unlocked = novu::test::loadHostedNovu();
    ASSERT_NE (unlocked, nullptr);
    unlocked->setStateInformation (movingState.getData(), (int) movingState.getSize());
    EXPECT_EQ (textOf (*unlocked, "wet"), wetMoved);
}
} // namespace hostedLockedIdsTest
