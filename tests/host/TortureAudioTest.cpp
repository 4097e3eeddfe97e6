// Audio torture: hostile input signals and extreme settings held for a long time. The output must
// stay finite and bounded, and after non-finite input it must recover within one second.

#include "support/HostedNovu.h"
#include "support/HostedNovuSession.h"
#include "support/PreparedHostedNovu.h"
#include "support/SignalChecks.h"
#include "support/TestWorkload.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace tortureAudioTest
{
using namespace novu::test;

namespace
{
// At this rate and block size one second is 48000 / 512 = 93.75 blocks; the first test truncates
// that to 93 and the recovery test rounds it up to 94.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** No setting may drive the output past +60 dBFS: beyond that the loops have run away. */
constexpr float outputCeiling = 1000.0f;

using SampleSource = std::function<float (juce::int64 sampleIndex, int channel, juce::Random&)>;

// Pairs a label, which is printed in SCOPED_TRACE, with a generator that is called once per sample
// and channel.
struct NamedSignal
{
    const char* name;
    SampleSource source;
};

// The static vector is built on the first call and shared afterwards. The last two tests take
// index 1 as their full-scale noise, so the order of entries matters.
const std::vector<NamedSignal>& getSignals()
{
    // The denormal source scales a value below 1 by 2^-127 down to 2^-148. Every result therefore
    // falls below float's smallest normal, 2^-126, and is either subnormal or zero.
    static const std::vector<NamedSignal> signals {
        { "silence", [] (juce::int64, int, juce::Random&) { return 0.0f; } },
        { "full-scale noise", [] (juce::int64, int, juce::Random& r) { return r.nextBool() ? 1.0f : -1.0f; } },
        { "DC", [] (juce::int64, int, juce::Random&) { return 1.0f; } },
        { "impulse", [] (juce::int64 i, int, juce::Random&) { return i == 0 ? 1.0f : 0.0f; } },
        { "denormals", [] (juce::int64, int, juce::Random& r) { return std::ldexp (r.nextFloat() * (r.nextBool() ? 1.0f : -1.0f), -127 - r.nextInt (22)); } },
    };
    return signals;
}

using Setting = std::vector<std::pair<const char*, const char*>>;

struct NamedSetting
{
    const char* name;
    Setting parameters; // host name, text entered
};

// An entry with an empty parameter list means the instance keeps its defaults. The minute-long
// test skips such entries.
const std::vector<NamedSetting>& getExtremeSettings()
{
    static const std::vector<NamedSetting> settings {
        { "defaults", {} },
        { "feedback 100 with freeze", { { "Feedback", "100" }, { "Freeze", "Enabled" } } },
        { "+2 octaves with reverse",
          { { "Shift I", "+2 Oct." }, { "Shift I Reverse", "Reverse Enabled" }, { "Shift I Level", "100" }, { "Shift II", "+2 Oct." }, { "Shift II Reverse", "Reverse Enabled" }, { "Shift II Level", "100" }, { "Feedback", "100" } } },
        { "all levels at 100",
          { { "Shift I Level", "100" }, { "Shift II Level", "100" }, { "Shift III Level", "100" }, { "Feedback", "100" }, { "Size", "100" }, { "Width", "100" }, { "Mod", "100" }, { "dry", "12" }, { "wet", "12" } } },
        { "shift III at 2000 Hz",
          { { "Shift III", "2000" }, { "Shift III Level", "100" }, { "Shift III Reverse", "Reverse Enabled" }, { "Feedback", "100" } } },
    };
    return settings;
}

// Parameters are set in list order, each one through the session's text entry. The text is passed
// exactly as written, unit suffixes included.
void apply (HostedNovuSession& session, const Setting& setting)
{
    for (auto& [name, text] : setting)
        session.setParameterText (name, text);
}

// Every channel of a given sample gets the same sample index, so the impulse falls at index 0 on
// all channels. Random draws are taken channel by channel, so channel 0 uses up its draws before
// channel 1 gets any.
void fill (juce::AudioBuffer<float>& block, juce::int64 firstSample, const SampleSource& source, juce::Random& random)
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
        for (int i = 0; i < block.getNumSamples(); ++i)
            block.setSample (channel, i, source (firstSample + i, channel, random));
}

using Instance = PreparedHostedNovu;
} // namespace

TEST (TortureAudio, HostileSignalsUnderEverySettingStayFiniteAndBounded)
{
    for (auto& setting : getExtremeSettings())
        for (auto& signal : getSignals())
        {
            SCOPED_TRACE (testing::Message() << signal.name << " under " << setting.name);
            // A fresh instance for each setting and signal pair, so that no tail or parameter
            // state carries over from one pair to the next.
            Instance instance;
            ASSERT_NE (instance.session, nullptr);
            apply (*instance.session, setting.parameters);
            // The fixed seed makes a failing block reproducible.
            juce::Random random (7);

            // A second of the signal, then a second of silence for the tail.
            const auto numBlocks = TestWorkload::scale ((int) (sampleRate / blockSize), 20);

            // The first numBlocks blocks carry the signal. The second half is left unfilled.
            for (int block = 0; block < 2 * numBlocks; ++block)
            {
                auto& buffer = instance.session->nextBlock (blockSize);

                if (block < numBlocks)
                    fill (buffer, (juce::int64) block * blockSize, signal.source, random);

                const auto& out = instance.session->process();
                // ASSERT leaves the whole test at the first failure, so later pairs do not run
                // once one fails.
                ASSERT_EQ (SignalChecks::countNonFinite (out), 0) << "block " << block;
                ASSERT_LT (SignalChecks::peak (out), outputCeiling) << "block " << block;

                // Inside the plug-in denormals are flushed; what it makes of silence has none.
                if (block >= numBlocks + 1)
                {
                    // The check starts at numBlocks + 1, which exempts the first silent block
                    // right after the signal. With 93 blocks, checking begins at block 94.
                    ASSERT_EQ (SignalChecks::countDenormals (out), 0) << "block " << block;
                }
            }
        }
}

TEST (TortureAudio, ExtremeSettingsHeldForAMinute)
{
    // At full workload this is 60 × 48000 / 512 = 5625 blocks.
    const auto numBlocks = TestWorkload::scale ((int) (60.0 * sampleRate / blockSize), 50);
    const auto& noise = getSignals()[1].source;

    for (auto& setting : getExtremeSettings())
    {
        if (setting.parameters.empty())
            continue; // the defaults are no extreme to hold

        SCOPED_TRACE (setting.name);
        Instance instance;
        ASSERT_NE (instance.session, nullptr);
        apply (*instance.session, setting.parameters);
        juce::Random random (8);
        double energy = 0.0;

        for (int block = 0; block < numBlocks; ++block)
        {
            // Noise in the first quarter, then the held settings ring on their own.
            auto& buffer = instance.session->nextBlock (blockSize);

            // Noise is fed only to the first numBlocks / 4 blocks, which is 1406 of 5625. The rest
            // shows whether the feedback and freeze settings run away on their own.
            if (block < numBlocks / 4)
                fill (buffer, (juce::int64) block * blockSize, noise, random);

            const auto& out = instance.session->process();
            ASSERT_EQ (SignalChecks::countNonFinite (out), 0) << "block " << block;
            ASSERT_LT (SignalChecks::peak (out), outputCeiling) << "block " << block;
            // Mean squares are summed over every block. The final check therefore passes if any
            // single block made sound.
            energy += SignalChecks::meanSquare (out);
        }

        // EXPECT, not ASSERT, so the remaining settings still run after a silent one.
        EXPECT_GT (energy, 0.0) << "the plug-in made no sound at all";
    }
}

TEST (TortureAudio, RecoversFromNonFiniteAndHugeInputWithinOneSecond)
{
    // wholeBlock fills the whole 512-sample block with the value. Otherwise only sample 100 of
    // each channel is overwritten.
    struct Poison
    {
        const char* name;
        float value;
        bool wholeBlock;
    };

    const Poison poisons[] {
        { "one NaN sample", std::numeric_limits<float>::quiet_NaN(), false },
        { "a block of NaN", std::numeric_limits<float>::quiet_NaN(), true },
        { "one +inf sample", std::numeric_limits<float>::infinity(), false },
        { "a block of -inf", -std::numeric_limits<float>::infinity(), true },
        { "a block of 1e30", 1.0e30f, true },
        { "a block of FLT_MAX", std::numeric_limits<float>::max(), true },
    };

    // These are identified in the trace by index 0, 1 or 2, not by name.
    const Setting settings[] {
        {},
        { { "Feedback", "100" }, { "Freeze", "Enabled" } },
        { { "Shift III", "2000" }, { "Shift III Level", "100" }, { "Feedback", "100" } },
    };

    // ceil(93.75) gives 94 blocks.
    const auto oneSecond = (int) std::ceil (sampleRate / blockSize);
    const auto& noise = getSignals()[1].source;

    // In a lighter run a pair runs only if its indices sum to a multiple of 3. With 6 poisons and
    // 3 settings this keeps exactly one setting per poison (poison 0 with setting 0, poison 1 with
    // 2, poison 2 with 1, and so on), so 6 of the 18 pairs run and each setting is used twice.
    for (auto& poison : poisons)
        for (auto& setting : settings)
        {
            // A lighter run tries every poison and every setting, but not every pair.
            if (TestWorkload::getFactor() < 1.0 && ((&poison - poisons) + (&setting - settings)) % 3 != 0)
                continue;

            SCOPED_TRACE (testing::Message() << poison.name << " with setting " << (&setting - settings));
            Instance instance;
            ASSERT_NE (instance.session, nullptr);
            apply (*instance.session, setting);
            juce::Random random (9);
            auto& session = *instance.session;

            // Half a second of music first, so that every loop holds signal.
            for (int block = 0; block < oneSecond / 2; ++block)
            {
                // oneSecond / 2 gives 47 blocks of noise.
                fill (session.nextBlock (blockSize), (juce::int64) block * blockSize, noise, random);
                session.process();
            }

            // The block is filled with noise first, so in the single-sample case only sample 100
            // is abnormal.
            auto& poisoned = session.nextBlock (blockSize);
            fill (poisoned, 0, noise, random);

            // For a single sample the range is i = 100 up to 101, which is one iteration.
            for (int channel = 0; channel < 2; ++channel)
                for (int i = poison.wholeBlock ? 0 : 100; i < (poison.wholeBlock ? blockSize : 101); ++i)
                    poisoned.setSample (channel, i, poison.value);

            // The output of the poisoned block is not checked and may itself be non-finite.
            session.process();

            // Within one second of normal input the output is finite again, and stays so.
            // (The freeze is released halfway, as a user would, to prove the loops still work.)
            for (int block = 1; block <= 3 * oneSecond; ++block)
            {
                // At full workload this happens at block 188. Freeze is set to Disabled under
                // every setting, including those that never enabled it.
                if (block == 2 * oneSecond)
                    session.setParameterText ("Freeze", "Disabled");

                fill (session.nextBlock (blockSize), (juce::int64) block * blockSize, noise, random);
                const auto& out = session.process();

                // Blocks 1 to 93 form the grace period. Blocks 94 to 282 must all pass.
                if (block >= oneSecond)
                {
                    ASSERT_EQ (SignalChecks::countNonFinite (out), 0) << "block " << block << " after the poison";
                    ASSERT_LT (SignalChecks::peak (out), outputCeiling) << "block " << block << " after the poison";
                    // Each checked block must have energy of its own, so output that is finite but
                    // silent after the poison counts as a failure.
                    ASSERT_GT (SignalChecks::meanSquare (out), 0.0) << "block " << block << ": the engine went silent";
                }
            }
        }
}
} // namespace tortureAudioTest
