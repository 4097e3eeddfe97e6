// How the built Novu.vst3 sounds when a host runs it: tails, levels, freeze, state and robustness.

#include "support/HostedNovu.h"
#include "support/HostedRender.h"
#include "support/TestWorkload.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hostedReverbTest
{
using namespace novu::test;

namespace
{
// The rate and block size every test uses unless it passes its own.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

// Seconds to a whole number of samples, truncated: seconds (0.01) at 48000 Hz gives 480.
int seconds (double s, double rate = sampleRate) { return (int) (s * rate); }

/** Only the wet signal, at 0 dB, plus the given settings. */
std::vector<Setting> wetOnly (std::vector<Setting> settings = {})
{
    // Appended after the caller's settings, so the measurements hear the reverb alone at unity
    // level.
    settings.push_back ({ "Enable Dry Signal", "Bypassed" });
    settings.push_back ({ "wet", "0" });
    return settings;
}

double impulseDecaySeconds (const char* feedback, const char* size)
{
    // A failed load returns -1, which fails every caller's "longer than 0.1 s" expectation.
    auto plugin = loadPreparedNovu (wetOnly ({ { "Feedback", feedback }, { "Size", size } }));

    if (plugin == nullptr)
        return -1.0;

    const auto tail = renderInBlocks (*plugin, makeImpulse (seconds (40.0)), blockSize);
    // EXPECT rather than ASSERT: gtest's fatal assertions can only be used in functions that
    // return void.
    EXPECT_TRUE (allFinite (tail));
    return decayTimeSeconds (tail, sampleRate);
}
} // namespace

TEST (HostedReverb, ImpulseTailDecaysSlowerWithMoreFeedbackAndSize)
{
    // Forty seconds of tail per case is slow under the sanitizers: there, only the widest
    // feedback step is measured.
    if (TestWorkload::getFactor() < 1.0)
    {
        const auto shortTail = impulseDecaySeconds ("20", "80");
        const auto longTail = impulseDecaySeconds ("80", "80");
        EXPECT_GT (shortTail, 0.1);
        EXPECT_LT (shortTail, longTail);
        return;
    }

    struct Case
    {
        const char* feedback;
        const char* size;
        double decay = 0.0;
    } cases[] = { { "20", "80" }, { "50", "80" }, { "80", "80" }, { "50", "20" }, { "50", "100" } };

    for (auto& c : cases)
    {
        c.decay = impulseDecaySeconds (c.feedback, c.size);
        // Records e.g. "t60_feedback20_size80" with the decay to two decimals, for the test
        // report.
        RecordProperty (std::string ("t60_feedback") + c.feedback + "_size" + c.size, juce::String (c.decay, 2).toStdString());
        EXPECT_GT (c.decay, 0.1) << "feedback " << c.feedback << " size " << c.size;
        EXPECT_LT (c.decay, 60.0) << "feedback " << c.feedback << " size " << c.size;
    }

    // Case 1 (feedback 50, size 80) is the shared middle: feedback must lengthen the tail at size
    // 80, and size must lengthen it at feedback 50.
    EXPECT_LT (cases[0].decay, cases[1].decay) << "feedback 20 -> 50";
    EXPECT_LT (cases[1].decay, cases[2].decay) << "feedback 50 -> 80";
    EXPECT_LT (cases[3].decay, cases[1].decay) << "size 20 -> 80";
    EXPECT_LT (cases[1].decay, cases[4].decay) << "size 80 -> 100";
}

TEST (HostedReverb, TailIsStereoAndDecays)
{
    auto plugin = loadPreparedNovu (wetOnly());
    ASSERT_NE (plugin, nullptr);

    const auto tail = renderInBlocks (*plugin, makeImpulse (seconds (20.0)), blockSize);

    const auto early = energyBetween (tail, 0, seconds (1.0));
    const auto late = energyBetween (tail, seconds (19.0), seconds (20.0));
    EXPECT_GT (early, 1.0e-8);
    // The last second of twenty must hold under a ten-thousandth of the first second's energy,
    // i.e. 40 dB down.
    EXPECT_LT (late, early * 1.0e-4);

    // The two channels carry different tails.
    double difference = 0.0;
    // Sums |left - right| over the first 48000 samples; identical channels would give 0.
    for (int n = 0; n < seconds (1.0); ++n)
        difference += std::abs (tail.getSample (0, n) - tail.getSample (1, n));
    EXPECT_GT (difference, 1.0e-3);
}

TEST (HostedReverb, AllBranchLevelsAtZeroGiveASilentWetSignal)
{
    auto plugin = loadPreparedNovu (wetOnly ({ { "Shift I Level", "0" }, { "Shift II Level", "0" }, { "Shift III Level", "0" } }));
    ASSERT_NE (plugin, nullptr);

    const auto output = renderInBlocks (*plugin, makeNoiseBurst (seconds (3.0), seconds (1.0)), blockSize);
    // Exactly zero, not merely quiet: with every branch at level 0 nothing of the wet path may
    // leak.
    EXPECT_EQ (peakBetween (output), 0.0f);
}

TEST (HostedReverb, DryAloneIsTheInputTimesTwo)
{
    // Dry at "0" with the wet path bypassed: each output sample must be twice the input, within
    // 1e-6.
    auto plugin = loadPreparedNovu ({ { "dry", "0" }, { "Enable Wet Signal", "Bypassed" } });
    ASSERT_NE (plugin, nullptr);

    const auto input = makeNoiseBurst (seconds (1.0), seconds (1.0));
    const auto output = renderInBlocks (*plugin, input, blockSize);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < input.getNumSamples(); ++n)
            ASSERT_NEAR (output.getSample (c, n), 2.0f * input.getSample (c, n), 1.0e-6f) << c << " " << n;
}

TEST (HostedReverb, DryAndWetSwitchedOffRampToSilence)
{
    auto plugin = loadPreparedNovu ({});
    ASSERT_NE (plugin, nullptr);

    // Runs signal through first so that there is something for the switches to ramp down from.
    renderInBlocks (*plugin, makeNoiseBurst (seconds (1.0), seconds (1.0)), blockSize);
    setHostedParameter (*plugin, "Enable Dry Signal", "Bypassed");
    setHostedParameter (*plugin, "Enable Wet Signal", "Bypassed");

    const auto output = renderInBlocks (*plugin, makeNoiseBurst (seconds (1.0), seconds (1.0), 0.5f, 2), blockSize);

    // The first 100 samples must still carry signal, so switching off fades rather than cutting.
    EXPECT_GT (peakBetween (output, 0, 100), 0.01f);            // ramping down, not cut
    // From sample 481 on (seconds (0.01) + 1 at 48000 Hz) the output must be exactly zero: the
    // ramp lasts at most 10 ms.
    EXPECT_EQ (peakBetween (output, seconds (0.01) + 1), 0.0f); // silent after 10 ms
}

TEST (HostedReverb, DryAtTheFloorIsSilent)
{
    // At "-60", the bottom of the dry level's range, the output must be exact silence.
    auto plugin = loadPreparedNovu ({ { "dry", "-60" }, { "Enable Wet Signal", "Bypassed" } });
    ASSERT_NE (plugin, nullptr);

    const auto output = renderInBlocks (*plugin, makeNoiseBurst (seconds (0.5), seconds (0.5)), blockSize);
    EXPECT_EQ (peakBetween (output), 0.0f);
}

TEST (HostedReverb, FreezeHoldsTheTailAndIgnoresNewInput)
{
    // Two instances with the same settings and the same burst start frozen in the same state, so
    // any difference later comes from what they are fed.
    const std::vector<Setting> settings = wetOnly ({ { "Feedback", "50" } });
    auto quiet = loadPreparedNovu (settings);
    auto disturbed = loadPreparedNovu (settings);
    ASSERT_NE (quiet, nullptr);
    ASSERT_NE (disturbed, nullptr);

    const auto burst = makeNoiseBurst (seconds (0.5), seconds (0.2));
    renderInBlocks (*quiet, burst, blockSize);
    renderInBlocks (*disturbed, burst, blockSize);

    setHostedParameter (*quiet, "Freeze", "Enabled");
    setHostedParameter (*disturbed, "Freeze", "Enabled");

    const auto held = renderSilence (*quiet, seconds (10.0), blockSize);
    // One frozen instance gets ten seconds of silence, the other ten seconds of a louder noise;
    // identical outputs prove the input is not heard while frozen.
    const auto heldWithInput = renderInBlocks (*disturbed, makeNoiseBurst (seconds (10.0), seconds (10.0), 0.8f, 7), blockSize);

    expectIdentical (held, heldWithInput, "new input while frozen");

    // Unfrozen at 50 % the tail loses far more than 20 dB in nine seconds; frozen it keeps most of it.
    const auto first = energyBetween (held, seconds (1.0), seconds (2.0));
    const auto last = energyBetween (held, seconds (9.0), seconds (10.0));
    EXPECT_GT (first, 1.0e-8);
    // Energy in the tenth second must stay above a tenth of that in the second, i.e. within 10 dB.
    EXPECT_GT (last, first * 0.1) << "frozen tail decayed";
}

TEST (HostedReverb, RestoredStateSoundsTheSame)
{
    // Settings away from the defaults across most controls, so that a value lost in the state
    // shows up.
    const std::vector<Setting> settings { { "Feedback", "70" }, { "Size", "40" }, { "Diffusion", "60" }, { "Low Cut", "200" }, { "High Cut", "8000" }, { "Shift I", "+5th" }, { "Shift II Reverse", "Reverse Enabled" }, { "Shift III", "150" }, { "Shift III Level", "60" }, { "Width", "40" }, { "Mod", "80" }, { "dry", "-12" }, { "wet", "3" }, { "Pre-Delay ms", "37" } };

    auto original = loadPreparedNovu (settings);
    ASSERT_NE (original, nullptr);

    juce::MemoryBlock state;
    original->getStateInformation (state);

    auto restored = loadHostedNovu (sampleRate, blockSize);
    ASSERT_NE (restored, nullptr);
    // The state is set before prepareToPlay, as a host opening a project does.
    restored->setStateInformation (state.getData(), (int) state.getSize());
    restored->prepareToPlay (sampleRate, blockSize);
    renderSilence (*restored, seconds (0.5), blockSize);

    // Every parameter, bypass included, is matched by name and must read the same text in both
    // instances.
    for (auto* parameter : original->getParameters())
        EXPECT_EQ (parameter->getCurrentValueAsText(), findParameterByName (*restored, parameter->getName (1024))->getCurrentValueAsText())
            << parameter->getName (1024);

    const auto input = makeNoiseBurst (seconds (4.0), seconds (0.5));
    // The same input through both must give bit-identical output.
    expectIdentical (renderInBlocks (*original, input, blockSize), renderInBlocks (*restored, input, blockSize), "restored state");
}

TEST (HostedReverb, BlockSizeDoesNotChangeTheOutput)
{
    const std::vector<Setting> settings { { "Shift III Level", "70" }, { "Shift III", "40" }, { "Pre-Delay ms", "12.5" } };
    const auto input = makeNoiseBurst (seconds (2.0), seconds (0.3));

    juce::AudioBuffer<float> reference;

    // The first size's output is the reference; 2 s at 48000 Hz is 96000 samples, which 4096 and
    // 17 do not divide, so shorter last blocks are exercised too.
    for (const int block : { 4096, 512, 17, 1 })
    {
        auto plugin = loadPreparedNovu (settings, sampleRate, block);
        ASSERT_NE (plugin, nullptr);

        const auto output = renderInBlocks (*plugin, input, block);

        if (reference.getNumSamples() == 0)
            reference = output;
        else
            expectIdentical (reference, output, "blocks of " + juce::String (block));
    }
}

TEST (HostedReverb, EverySampleRateRunsWithoutNaN)
{
    // Feedback, size and every shift level at their top, and High Cut wide open, to push the loop
    // as hard as the controls allow.
    const std::vector<Setting> settings { { "Shift III Level", "100" }, { "Shift III", "-100" }, { "Feedback", "100" }, { "Size", "100" }, { "Shift I Level", "100" }, { "Shift II Level", "100" }, { "High Cut", "20000" } };

    // seconds (…, rate) scales each length to the rate: three seconds at 192000 Hz is 576000
    // samples.
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        auto plugin = loadPreparedNovu (settings, rate, blockSize);
        ASSERT_NE (plugin, nullptr);

        const auto output = renderInBlocks (*plugin, makeNoiseBurst (seconds (3.0, rate), seconds (1.0, rate)), blockSize);
        EXPECT_TRUE (allFinite (output)) << rate;
        // Still above 1e-4 after two seconds, so the tail is alive, and below 100 overall, so it
        // has not blown up.
        EXPECT_GT (peakBetween (output, seconds (2.0, rate)), 1.0e-4f) << rate;
        EXPECT_LT (peakBetween (output), 100.0f) << rate;
    }
}

TEST (HostedReverb, MonoInputFeedsBothChannels)
{
    auto stereo = loadPreparedNovu ({});
    ASSERT_NE (stereo, nullptr);

    auto mono = loadHostedNovu (sampleRate, blockSize);
    ASSERT_NE (mono, nullptr);

    auto layout = mono->getBusesLayout();
    // Only the input bus becomes mono; the output stays stereo, as the two checks below require.
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (mono->setBusesLayout (layout));
    EXPECT_EQ (mono->getTotalNumInputChannels(), 1);
    EXPECT_EQ (mono->getTotalNumOutputChannels(), 2);

    mono->prepareToPlay (sampleRate, blockSize);
    renderSilence (*mono, seconds (0.5), blockSize);

    // The mono source, and the same source on both channels of the stereo instance.
    auto source = makeNoiseBurst (seconds (2.0), seconds (0.5));
    // Copies channel 0 over channel 1, so the stereo instance gets the mono signal on both inputs.
    source.copyFrom (1, 0, source, 0, 0, source.getNumSamples());

    expectIdentical (renderInBlocks (*stereo, source, blockSize), renderInBlocks (*mono, source, blockSize), "mono input");
}

TEST (HostedReverb, LayoutsOtherThanStereoOutAreRefused)
{
    auto plugin = loadHostedNovu (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);

    struct Case
    {
        juce::AudioChannelSet in, out;
        bool supported;
    } const cases[] = {
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), false },
        { juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
        { juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false },
    };

    for (const auto& c : cases)
    {
        // A layout of one input and one output bus, only queried: checkBusesLayoutSupported leaves
        // the instance's own layout unchanged.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.supported) << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}
} // namespace hostedReverbTest
