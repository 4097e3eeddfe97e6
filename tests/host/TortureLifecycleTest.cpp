// Lifecycle torture: many instances, and every prepare/process/release order and block shape that
// hosts produce, on the built Novu.vst3.

#include "support/HostedNovu.h"
#include "support/HostedNovuSession.h"
#include "support/SignalChecks.h"
#include "support/TestWorkload.h"

#include <gtest/gtest.h>

namespace tortureLifecycleTest
{
using namespace novu::test;

namespace
{
constexpr double sampleRates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };
constexpr int blockSizes[] { 1, 2, 3, 15, 64, 441, 512, 1000, 2048, 4096, 8192 };

/** Processes about `seconds` of noise in blocks of random lengths from 0 to maximumBlockSize and
    expects finite output throughout. */
void processNoise (HostedNovuSession& session, int maximumBlockSize, double seconds, juce::Random& random)
{
    const auto totalSamples = juce::jmax (1, (int) (seconds * session.getSampleRate()));

    for (int done = 0; done < totalSamples;)
    {
        const auto length = random.nextInt (maximumBlockSize + 1);
        HostedNovuSession::fillNoise (session.nextBlock (length), random);
        const auto& out = session.process();
        ASSERT_EQ (SignalChecks::countNonFinite (out), 0) << "block of " << length << " at " << session.getSampleRate() << " Hz";
        done += juce::jmax (length, 1);
    }
}
} // namespace

TEST (TortureLifecycle, FiftyInstancesWithSeveralAliveAtOnce)
{
    const int numInstances = TestWorkload::scale (50, 10);
    constexpr int aliveAtOnce = 5;
    juce::Random random (1);

    for (int batch = 0; batch < numInstances / aliveAtOnce; ++batch)
    {
        std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
        std::vector<std::unique_ptr<HostedNovuSession>> sessions;

        for (int i = 0; i < aliveAtOnce; ++i)
        {
            plugins.push_back (loadHostedNovu());
            ASSERT_NE (plugins.back(), nullptr);
        }

        // Interleaved, as in a project with several reverbs on different tracks.
        for (auto& plugin : plugins)
        {
            sessions.push_back (std::make_unique<HostedNovuSession> (*plugin));
            sessions.back()->prepare (sampleRates[random.nextInt ((int) std::size (sampleRates))], 512);
        }

        for (int block = 0; block < TestWorkload::scale (4, 2); ++block)
            for (auto& session : sessions)
            {
                HostedNovuSession::fillNoise (session->nextBlock (512), random, 1.0f);
                ASSERT_EQ (SignalChecks::countNonFinite (session->process()), 0);
            }

        // Destroy in a different order than created; some without a release first.
        sessions[1]->release();
        sessions.clear();
        std::swap (plugins.front(), plugins.back());
        plugins.clear();
    }
}

TEST (TortureLifecycle, PrepareProcessReleaseAtEveryRateAndBlockSize)
{
    auto plugin = loadHostedNovu();
    ASSERT_NE (plugin, nullptr);
    HostedNovuSession session (*plugin);
    juce::Random random (2);
    const auto secondsPerSetting = 0.05 * TestWorkload::getFactor();

    for (auto rate : sampleRates)
        for (auto blockSize : blockSizes)
        {
            SCOPED_TRACE (testing::Message() << rate << " Hz, blocks of up to " << blockSize);
            session.prepare (rate, blockSize);
            processNoise (session, blockSize, secondsPerSetting, random);
            session.release();
        }

    // Prepared twice without a release in between, then processing at the second setting.
    session.prepare (44100.0, 256);
    session.prepare (192000.0, 8192);
    processNoise (session, 8192, 0.1, random);
}

TEST (TortureLifecycle, ZeroSampleBlocksBetweenNormalOnes)
{
    auto plugin = loadHostedNovu();
    ASSERT_NE (plugin, nullptr);
    HostedNovuSession session (*plugin);
    session.prepare (48000.0, 512);
    juce::Random random (3);

    for (int i = 0; i < 200; ++i)
    {
        ASSERT_EQ (session.processSilence (0).getNumSamples(), 0);
        HostedNovuSession::fillNoise (session.nextBlock (i % 3 == 0 ? 0 : 512), random, 1.0f);
        ASSERT_EQ (SignalChecks::countNonFinite (session.process()), 0);
    }

    // A zero-sample block straight after prepare, before any audio.
    session.release();
    session.prepare (96000.0, 64);
    session.processSilence (0);
    EXPECT_EQ (SignalChecks::countNonFinite (session.processSilence (64)), 0);
}

// Blocks longer than the prepared maximum break the VST3 contract, and the framework's VST3
// wrapper trusts it: it copies such a block into scratch space sized for the announced maximum and
// overruns it before the processor is called. Other wrappers and hosts (the Standalone's device
// callback among them) do hand the processor longer blocks, so the processor itself must cope:
// this drives it directly, as those wrappers do.
TEST (TortureLifecycle, ProcessorCopesWithBlocksLargerThanAnnounced)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_NE (processor, nullptr);
    processor->setPlayConfigDetails (2, 2, 48000.0, 512);
    juce::Random random (4);
    juce::MidiBuffer midi;

    for (auto [announced, sent] : { std::pair { 1, 64 }, std::pair { 64, 4096 }, std::pair { 512, 8192 }, std::pair { 4096, 8193 } })
    {
        SCOPED_TRACE (testing::Message() << "announced " << announced << ", sent " << sent);
        processor->setRateAndBufferSizeDetails (48000.0, announced);
        processor->prepareToPlay (48000.0, announced);

        for (int i = 0; i < 4; ++i)
            for (auto length : { sent, announced, 0, sent * 2 })
            {
                juce::AudioBuffer<float> buffer (2, length);
                HostedNovuSession::fillNoise (buffer, random, 1.0f);
                processor->processBlock (buffer, midi);
                ASSERT_EQ (SignalChecks::countNonFinite (buffer), 0) << "block of " << length;
            }

        processor->releaseResources();
    }
}

TEST (TortureLifecycle, MonoInputLayoutAndBack)
{
    auto plugin = loadHostedNovu();
    ASSERT_NE (plugin, nullptr);

    auto layout = plugin->getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();

    if (! plugin->setBusesLayout (layout))
        GTEST_SKIP() << "the plug-in offers no mono-in, stereo-out layout";

    HostedNovuSession session (*plugin);
    juce::Random random (5);
    session.prepare (44100.0, 512);
    processNoise (session, 512, 0.5, random);
    session.release();

    layout.inputBuses.getReference (0) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (plugin->setBusesLayout (layout));
    session.prepare (44100.0, 512);
    processNoise (session, 512, 0.5, random);
}

TEST (TortureLifecycle, TransportJumpsLoopsAndTempoChanges)
{
    auto plugin = loadHostedNovu();
    ASSERT_NE (plugin, nullptr);

    struct JumpingPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return info; }
        PositionInfo info;
    } playHead;

    plugin->setPlayHead (&playHead);
    HostedNovuSession session (*plugin);
    session.prepare (48000.0, 256);
    session.setParameterText ("Sync Pre-Delay", "Synced");
    juce::Random random (6);

    juce::int64 time = 0;

    for (int block = 0; block < TestWorkload::scale (2000, 200); ++block)
    {
        playHead.info.setIsPlaying (random.nextInt (10) != 0);
        playHead.info.setIsLooping (random.nextBool());
        playHead.info.setBpm (block % 97 == 0 ? 1.0 + random.nextDouble() * 998.0 : 120.0);
        playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 1 + random.nextInt (16), 1 << random.nextInt (5) });
        time += random.nextInt (20) == 0 ? random.nextInt64() % 10'000'000 : 256;
        playHead.info.setTimeInSamples (time);
        playHead.info.setPpqPosition ((double) time / 24000.0);

        if (block % 200 == 0)
            session.setParameterValue ("Pre-Delay Note", random.nextFloat());

        HostedNovuSession::fillNoise (session.nextBlock (256), random);
        ASSERT_EQ (SignalChecks::countNonFinite (session.process()), 0) << "block " << block;
    }

    session.release();
    plugin->setPlayHead (nullptr);
}
} // namespace tortureLifecycleTest
