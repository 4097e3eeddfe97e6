// The built Novu.vst3 following a host's transport: synced pre-delay and relocation resets.

#include "support/AllocationCounter.h"
#include "support/HostedNovu.h"
#include "support/HostedRender.h"

#include <gtest/gtest.h>

namespace hostedTransportTest
{
using namespace novu::test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

int seconds (double s) { return (int) (s * sampleRate); }

/** Wet only at 0 dB, without chorus sweep, so the wet onset follows the pre-delay alone. */
std::vector<Setting> plainWet (std::vector<Setting> settings = {})
{
    settings.push_back ({ "Enable Dry Signal", "Bypassed" });
    settings.push_back ({ "wet", "0" });
    settings.push_back ({ "Mod", "0" });
    return settings;
}

/** The first output sample of the wet response to an impulse. */
int wetOnset (juce::AudioProcessor& plugin, ManualPlayHead* playHead, double lengthSeconds)
{
    const auto output = renderInBlocks (plugin, makeImpulse (seconds (lengthSeconds)), blockSize, playHead);
    return firstSampleAbove (output, 1.0e-6f);
}
} // namespace

TEST (HostedTransport, SyncedPreDelayFollowsTempoAndTimeSignature)
{
    auto free = loadPreparedNovu (plainWet());
    ASSERT_NE (free, nullptr);
    const auto undelayedOnset = wetOnset (*free, nullptr, 0.5);
    ASSERT_GE (undelayedOnset, 0);
    RecordProperty ("undelayed_onset_samples", undelayedOnset);

    struct Case
    {
        const char* division;
        int numerator, denominator;
        double expectedSeconds;
    } const cases[] = {
        { "12", 4, 4, 0.5 }, // "1/4"
        { "12", 6, 8, 1.0 },
        { "6", 4, 4, 0.125 }, // "1/16"
        { "18", 3, 4, 2.0 },  // "1/1"
    };

    for (const auto& c : cases)
    {
        ManualPlayHead playHead;
        playHead.play (120.0, c.numerator, c.denominator);

        auto synced = loadPreparedNovu (plainWet ({ { "Sync Pre-Delay", "Synced" }, { "Pre-Delay Note", c.division } }),
                                        sampleRate, blockSize, &playHead);
        ASSERT_NE (synced, nullptr);

        const auto onset = wetOnset (*synced, &playHead, c.expectedSeconds + 0.5);
        const auto measured = (onset - undelayedOnset) / sampleRate;
        RecordProperty (std::string ("onset_") + c.division + "_" + std::to_string (c.numerator) + "_" + std::to_string (c.denominator),
                        juce::String (measured, 5).toStdString());
        EXPECT_NEAR (measured, c.expectedSeconds, 1.0 / sampleRate) << c.division << " in " << c.numerator << "/" << c.denominator;
    }
}

TEST (HostedTransport, FreePreDelayDelaysTheWetOnset)
{
    auto undelayed = loadPreparedNovu (plainWet());
    auto delayed = loadPreparedNovu (plainWet ({ { "Pre-Delay ms", "250" } }));
    ASSERT_NE (undelayed, nullptr);
    ASSERT_NE (delayed, nullptr);

    EXPECT_EQ (wetOnset (*delayed, nullptr, 1.0) - wetOnset (*undelayed, nullptr, 1.0), seconds (0.25));
}

TEST (HostedTransport, PreDelayBeyondFourSecondsGrowsTheLinesOnce)
{
    // "1/1" at 10 BPM in 4/4: 4 × 1 × 60 / 10 = 24 seconds.
    ManualPlayHead playHead;
    playHead.play (10.0, 4, 4);

    auto plugin = loadHostedNovu (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);

    for (const auto& s : plainWet ({ { "Sync Pre-Delay", "Synced" }, { "Pre-Delay Note", "18" } }))
        setHostedParameter (*plugin, s.name, s.value);

    plugin->setPlayHead (&playHead);
    plugin->prepareToPlay (sampleRate, blockSize);

    // The first block takes the settings and grows both lines; after it every block allocates
    // the same, which is the framework's VST3 wrapper's own per-block allocation.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<std::uint64_t> allocations;

    for (int i = 0; i < 100; ++i)
    {
        buffer.clear();
        AllocationCounter::ScopedCount count;
        plugin->processBlock (buffer, midi);
        allocations.push_back (count.getNumAllocations());
        playHead.advance (blockSize);
    }

    const auto wrapperAllocations = allocations.back();
    EXPECT_GE (allocations[0], wrapperAllocations + 2);

    for (size_t i = 1; i < allocations.size(); ++i)
        EXPECT_EQ (allocations[i], wrapperAllocations) << "block " << i;

    auto free = loadPreparedNovu (plainWet());
    ASSERT_NE (free, nullptr);
    const auto undelayedOnset = wetOnset (*free, nullptr, 0.5);

    const auto onset = wetOnset (*plugin, &playHead, 25.0);
    EXPECT_EQ (onset - undelayedOnset, seconds (24.0));
}

namespace
{
/** Energy of the tail in the second after the transport moved to `newPosition` (looping or not),
    relative to the same second of a transport that went on playing. */
double tailAfterRelocation (juce::int64 newPosition, bool looping)
{
    ManualPlayHead playHead;
    playHead.play (120.0, 4, 4);
    playHead.moveTo (seconds (10.0));
    auto plugin = loadPreparedNovu (plainWet ({ { "Mod", "50" } }), sampleRate, blockSize, &playHead);

    if (plugin == nullptr)
        return -1.0;

    renderInBlocks (*plugin, makeNoiseBurst (seconds (1.0), seconds (0.3)), blockSize, &playHead);

    playHead.position.setIsLooping (looping);
    playHead.moveTo (newPosition);
    return energyBetween (renderSilence (*plugin, seconds (1.0), blockSize, &playHead), 0, seconds (1.0));
}
} // namespace

TEST (HostedTransport, ForwardJumpCutsTheTailsButALoopDoesNot)
{
    const auto position = seconds (11.5); // where the transport is after the burst: no jump
    const auto continued = tailAfterRelocation (position, false);
    ASSERT_GT (continued, 1.0e-8);

    EXPECT_EQ (tailAfterRelocation (position + seconds (5.0), false), 0.0) << "forward jump kept the tail";
    EXPECT_EQ (tailAfterRelocation (position - seconds (5.0), false), 0.0) << "backward jump kept the tail";
    EXPECT_NEAR (tailAfterRelocation (position - seconds (5.0), true), continued, continued * 1.0e-6) << "loop cut the tail";
    EXPECT_NEAR (tailAfterRelocation (position + blockSize, false), continued, continued * 1.0e-6) << "small step cut the tail";
}

TEST (HostedTransport, StoppedTransportIsNotAJump)
{
    ManualPlayHead playHead;
    playHead.play (120.0, 4, 4);
    auto plugin = loadPreparedNovu (plainWet(), sampleRate, blockSize, &playHead);
    ASSERT_NE (plugin, nullptr);

    renderInBlocks (*plugin, makeNoiseBurst (seconds (1.0), seconds (0.3)), blockSize, &playHead);

    // Stopped positions far away change nothing; playing on from where it stopped is no jump.
    playHead.position.setIsPlaying (false);
    playHead.moveTo (seconds (100.0));
    renderSilence (*plugin, blockSize, blockSize, &playHead);
    playHead.position.setIsPlaying (true);
    playHead.moveTo (seconds (1.5) + blockSize);

    EXPECT_GT (energyBetween (renderSilence (*plugin, seconds (0.5), blockSize, &playHead), 0, seconds (0.5)), 1.0e-8);
}
} // namespace hostedTransportTest
