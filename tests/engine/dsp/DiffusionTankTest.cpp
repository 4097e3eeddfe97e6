#include "DiffusionTank.h"
#include "support/SignalMeasures.h"
#include "support/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <numeric>

namespace diffusionTankTest
{
using namespace signalMeasures;

namespace
{
constexpr int leftLongPath = 1217 + 2011 + 2531 + 3739 + 5279 + 5683; // stages 1..6 at 44.1 kHz
constexpr int rightLongPath = 1471 + 1753 + 2741 + 3659 + 5113 + 7621;

struct Settings
{
    float feedback = 0.0f, size = 1.0f, width = 1.0f, diffusion = 1.0f;
    float highCut = 20000.0f, lowCut = 20.0f, modDepth = 0.0f, modRate = 0.0f;
};

void setTargets (DiffusionTank& tank, const Settings& s)
{
    tank.feedback.setTargetValue (s.feedback);
    tank.size.setTargetValue (s.size);
    tank.width.setTargetValue (s.width);
    tank.diffusion.setTargetValue (s.diffusion);
    tank.highCut.setTargetValue (s.highCut);
    tank.lowCut.setTargetValue (s.lowCut);
    tank.modDepth.setTargetValue (s.modDepth);
    tank.modRate.setTargetValue (s.modRate);
}

/** A tank prepared with the settings in place (prepare makes the ramps jump to them). */
std::unique_ptr<DiffusionTank> makeTank (double sampleRate, const Settings& s)
{
    auto tank = std::make_unique<DiffusionTank>();
    setTargets (*tank, s);
    tank->prepare (sampleRate);
    return tank;
}

struct Stereo
{
    std::vector<float> left, right;
};

Stereo render (DiffusionTank& tank, Stereo input)
{
    for (size_t n = 0; n < input.left.size(); ++n)
        tank.processSample (input.left[n], input.right[n]);
    return input;
}

Stereo impulse (size_t numSamples, float left = 1.0f, float right = 0.0f)
{
    Stereo x { std::vector<float> (numSamples), std::vector<float> (numSamples) };
    x.left[0] = left;
    x.right[0] = right;
    return x;
}

Stereo noise (size_t numSamples, float level, size_t silentTail = 0, int seed = 1)
{
    juce::Random random (seed);
    Stereo x { std::vector<float> (numSamples + silentTail), std::vector<float> (numSamples + silentTail) };
    for (size_t n = 0; n < numSamples; ++n)
    {
        x.left[n] = level * (2.0f * random.nextFloat() - 1.0f);
        x.right[n] = level * (2.0f * random.nextFloat() - 1.0f);
    }
    return x;
}

std::vector<float> sum (const Stereo& x)
{
    std::vector<float> s (x.left.size());
    for (size_t n = 0; n < s.size(); ++n)
        s[n] = x.left[n] + x.right[n];
    return s;
}

/** Signed centre of mass of x around `around` (± halfWidth samples). */
double centroid (const std::vector<float>& x, size_t around, size_t halfWidth = 12)
{
    double weighted = 0.0, total = 0.0;
    for (auto i = around - halfWidth; i <= around + halfWidth; ++i)
    {
        weighted += (double) i * x[i];
        total += x[i];
    }
    return weighted / total;
}

size_t indexOfPeak (const std::vector<float>& x, size_t begin)
{
    size_t best = begin;
    for (auto i = begin; i < x.size(); ++i)
        if (std::abs (x[i]) > std::abs (x[best]))
            best = i;
    return best;
}
} // namespace

TEST (DiffusionTank, DecayTimeFollowsFeedbackAndSize)
{
    // Per round trip through both channels' long paths the level falls by feedback squared. The
    // all-pass stages also hold energy for a while, so the tail can only be slower than that bare
    // loop estimate, never faster.
    struct Case
    {
        float feedback, size;
    } cases[] = { { 0.5f, 1.0f }, { 0.7f, 0.2f }, { 0.9f, 0.5f }, { 0.9f, 1.0f } };
    constexpr double sampleRate = 48000.0;

    for (const auto& c : cases)
    {
        const auto e = 0.99 * c.size + 0.01;
        const auto meanLoopSeconds = 0.5 * (leftLongPath + rightLongPath) / 44100.0 * e;
        const auto estimate = 3.0 * meanLoopSeconds / -std::log10 ((double) c.feedback);

        auto tank = makeTank (sampleRate, { c.feedback, c.size });
        const auto out = render (*tank, impulse ((size_t) (sampleRate * (2.0 * estimate + 1.0))));

        const auto t60 = decayTime (sum (out), sampleRate);
        EXPECT_GE (t60, estimate) << "feedback " << c.feedback << " size " << c.size;
        EXPECT_LE (t60, 1.6 * estimate) << "feedback " << c.feedback << " size " << c.size;
        std::cout << "feedback " << c.feedback << ", size " << c.size << ": T60 " << t60 << " s (bare loop "
                  << estimate << " s)\n";

        // Energy falls from each second to the next once the tail has built up.
        const auto second = (size_t) sampleRate;
        for (size_t s = 1; s + 1 < (size_t) estimate; ++s)
            ASSERT_LT (energy (out.left, (s + 1) * second, (s + 2) * second),
                       energy (out.left, s * second, (s + 1) * second))
                << "second " << s;
    }
}

TEST (DiffusionTank, FullFeedbackSustainsLimitedOnlyByTheFilters)
{
    // A 1 kHz tone burst: with the cuts far from it, it circulates for good; a cut near it eats
    // it away pass by pass.
    constexpr double sampleRate = 48000.0;
    const auto second = (size_t) sampleRate;

    struct Case
    {
        float highCut, lowCut, minRatio, maxRatio;
    } cases[] = { { 20000.0f, 20.0f, 0.95f, 1.05f },
                  { 2000.0f, 20.0f, 0.0f, 0.6f },
                  { 20000.0f, 2000.0f, 0.0f, 0.01f } };
    for (const auto& c : cases)
    {
        Settings s;
        s.feedback = 1.0f;
        s.highCut = c.highCut;
        s.lowCut = c.lowCut;
        auto tank = makeTank (sampleRate, s);

        auto input = noise (0, 0.0f, 10 * second);
        for (size_t n = 0; n < second / 10; ++n)
            input.left[n] = input.right[n] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) n / sampleRate);
        const auto out = sum (render (*tank, input));

        const auto ratio = energy (out, 9 * second, 10 * second) / energy (out, 1 * second, 2 * second);
        std::cout << "feedback 1, cuts " << c.lowCut << "-" << c.highCut << " Hz, 1 kHz burst: energy 9-10 s / 1-2 s = "
                  << ratio << "\n";
        EXPECT_GE (ratio, c.minRatio) << c.lowCut << "-" << c.highCut;
        EXPECT_LE (ratio, c.maxRatio) << c.lowCut << "-" << c.highCut;
        EXPECT_TRUE (allSamplesHealthy (out));
    }
}

TEST (DiffusionTank, ZeroWidthGivesIdenticalChannels)
{
    Settings s;
    s.feedback = 0.8f;
    s.width = 0.0f;
    auto tank = makeTank (48000.0, s);
    const auto out = render (*tank, noise (4800, 0.5f, 48000));

    EXPECT_EQ (out.left, out.right);
    EXPECT_GT (energy (out.left), 1.0);
}

TEST (DiffusionTank, LongPathDelaysScaleWithRateAndSize)
{
    // At zero diffusion stages 1 to 6 are plain delays (three polarity flips): an impulse reappears
    // once, inverted and halved by the equal blend with the short path, after the sum of their
    // delays. One tank is prepared at every rate in turn (the stages only ever grow).
    struct Case
    {
        double sampleRate;
        float size;
    } cases[] = { { 44100.0, 1.0f }, { 96000.0, 1.0f }, { 44100.0, 0.5f }, { 48000.0, 0.2f } };
    DiffusionTank tank;

    for (const auto& c : cases)
    {
        Settings s;
        s.diffusion = 0.0f;
        s.size = c.size;
        s.highCut = 1.0e6f; // held just under half the rate: the filters barely touch the impulse
        s.lowCut = 1.0f;
        setTargets (tank, s);
        tank.prepare (c.sampleRate);

        const auto factor = (float) (c.sampleRate / 44100.0) * (0.99f * c.size + 0.01f);
        const auto numSamples = (size_t) (rightLongPath * factor) + 200;
        const auto left = render (tank, impulse (numSamples, 1.0f, 0.0f)).left;
        tank.reset();
        const auto right = render (tank, impulse (numSamples, 0.0f, 1.0f)).right;

        for (const auto& [out, expected] : { std::pair { &left, leftLongPath * factor },
                                             std::pair { &right, rightLongPath * factor } })
        {
            const auto peak = indexOfPeak (*out, 2000);
            EXPECT_NEAR (centroid (*out, peak), expected, 0.5) << c.sampleRate << " Hz, size " << c.size;
            EXPECT_NEAR (std::accumulate (out->begin() + (long) peak - 100, out->begin() + (long) peak + 101, 0.0f),
                         -0.5f, 0.02f); // the 1 Hz high-pass takes a little
            // Nothing but the long path's single arrival after the short path has died away.
            EXPECT_LT (peakMagnitude (*out, 1000, peak - 12), 1.0e-3f);
        }
    }
}

TEST (DiffusionTank, FullDiffusionFillsTheGapBeforeTheLongPath)
{
    auto tank = makeTank (44100.0, {});
    const auto out = render (*tank, impulse (leftLongPath)).left;

    EXPECT_GT (energy (out, 1000, 20000), 0.05);
}

TEST (DiffusionTank, ModulationOnlyShortensTheDelays)
{
    Settings s;
    s.diffusion = 0.0f;
    s.highCut = 1.0e6f;
    s.lowCut = 1.0f;
    s.modDepth = 0.02f;
    s.modRate = 1000.0f;
    auto tank = makeTank (44100.0, s);
    const auto out = render (*tank, impulse (leftLongPath + 200)).left;

    const auto arrival = centroid (out, indexOfPeak (out, 2000), 40);
    EXPECT_LE (arrival, leftLongPath);
    EXPECT_GE (arrival, leftLongPath * (1.0 - 0.02));
}

TEST (DiffusionTank, BlocksAndSamplePairsGiveTheSameOutput)
{
    Settings s;
    s.feedback = 0.85f;
    s.modDepth = 0.01f; // rate 0: the walks stand still, so two tanks agree
    const auto input = noise (3000, 0.5f, 9000, 7);

    auto reference = makeTank (48000.0, s);
    auto changeTargets = [] (DiffusionTank& t) {
        t.size.setTargetValue (0.3f);
        t.highCut.setTargetValue (3000.0f);
        t.lowCut.setTargetValue (200.0f);
        t.diffusion.setTargetValue (0.6f);
        t.width.setTargetValue (0.4f);
        t.feedback.setTargetValue (0.95f);
    };
    changeTargets (*reference);
    const auto expected = render (*reference, input);

    for (int blockSize : { 1, 7, 64, 4096, 12000 })
    {
        auto tank = makeTank (48000.0, s);
        changeTargets (*tank);

        juce::AudioBuffer<float> buffer (2, (int) input.left.size());
        buffer.copyFrom (0, 0, input.left.data(), buffer.getNumSamples());
        buffer.copyFrom (1, 0, input.right.data(), buffer.getNumSamples());

        for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
        {
            const auto n = std::min (blockSize, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, start, n);
            tank->process (block);
        }

        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            ASSERT_EQ (buffer.getSample (0, n), expected.left[(size_t) n]) << "block " << blockSize << ", sample " << n;
            ASSERT_EQ (buffer.getSample (1, n), expected.right[(size_t) n]) << "block " << blockSize << ", sample " << n;
        }
    }
}

TEST (DiffusionTank, ResetLeavesSilence)
{
    for (const float feedback : { 0.0f, 0.9f, 1.0f })
    {
        Settings s;
        s.feedback = feedback;
        auto tank = makeTank (48000.0, s);
        render (*tank, noise (48000, 1.0f));

        tank->reset();
        EXPECT_EQ (peakMagnitude (sum (render (*tank, noise (0, 0.0f, 48000)))), 0.0f) << "feedback " << feedback;
    }
}

TEST (DiffusionTank, LongSilenceAfterLoudNoiseStaysHealthy)
{
    constexpr double sampleRate = 48000.0;
    struct Case
    {
        float feedback, size, diffusion;
        bool diesOut;
    } cases[] = {
        { 0.9f, 1.0f, 1.0f, false }, { 0.5f, 0.05f, 1.0f, true }, { 0.3f, 0.5f, 0.0f, true }, { 1.0f, 0.3f, 0.7f, false }
    };

    for (const auto& c : cases)
    {
        Settings s;
        s.feedback = c.feedback;
        s.size = c.size;
        s.diffusion = c.diffusion;
        auto tank = makeTank (sampleRate, s);
        const auto out = render (*tank, noise ((size_t) sampleRate, 30.0f, (size_t) (60 * sampleRate)));

        EXPECT_TRUE (allSamplesHealthy (out.left) && allSamplesHealthy (out.right)) << "feedback " << c.feedback;
        if (c.diesOut)
            EXPECT_EQ (peakMagnitude (out.left, out.left.size() - 4800), 0.0f) << "feedback " << c.feedback;
        else
            EXPECT_GT (peakMagnitude (out.left, out.left.size() - 4800), 0.0f) << "feedback " << c.feedback;
    }
}

TEST (DiffusionTank, CutsAtOrAboveHalfTheRateStayStable)
{
    struct Case
    {
        double sampleRate;
        float highCut, lowCut;
    } cases[] = {
        { 32000.0, 16000.0f, 20.0f }, { 32000.0, 20000.0f, 20.0f }, { 22050.0, 20000.0f, 5000.0f }, { 22050.0, 11025.0f, 11025.0f }, { 8000.0, 20000.0f, 5000.0f }, { 32000.0, 0.0f, -5.0f }
    };

    for (const auto& c : cases)
        for (auto feedback : { 0.9f, 1.0f })
        {
            Settings s;
            s.feedback = feedback;
            s.highCut = c.highCut;
            s.lowCut = c.lowCut;
            auto tank = makeTank (c.sampleRate, s);
            const auto second = (size_t) c.sampleRate;
            const auto out = sum (render (*tank, noise (second / 10, 0.5f, 5 * second)));

            ASSERT_TRUE (allSamplesHealthy (out)) << c.sampleRate << " Hz, cut " << c.highCut;
            EXPECT_LE (peakMagnitude (out, 4 * second), peakMagnitude (out, 0, second) * 1.01f)
                << c.sampleRate << " Hz, cut " << c.highCut << ", feedback " << feedback;
        }
}

TEST (DiffusionTank, CutCornersLieWhereTheControlsSetThem)
{
    // The long path's cuts are second-order Butterworth sections (Q 1/sqrt 2) designed by the
    // bilinear transform with the corner prewarped: 3.01 dB down at the corner, and elsewhere
    // 1 / sqrt (1 + (tan (pi f / rate) / tan (pi fc / rate))^4) for the low-pass, the ratio
    // inverted for the high-pass. Without feedback and at full diffusion the tank gives the long
    // path alone, whose all-pass stages pass a steady sine at unit gain (at 44.1 kHz their delays
    // are whole samples), so steady sines through the tank measure the two cuts.
    constexpr double rate = 44100.0;
    constexpr double lowCut = 300.0, highCut = 3000.0;
    constexpr auto settleSamples = (size_t) (4 * rate); // the all-pass stages' start has died away by then
    constexpr int analysisOrder = 15;

    const auto butterworthDb = [] (double f, double corner, bool lowPass) {
        const auto ratio = std::tan (juce::MathConstants<double>::pi * f / rate) / std::tan (juce::MathConstants<double>::pi * corner / rate);
        return -10.0 * std::log10 (1.0 + std::pow (lowPass ? ratio : 1.0 / ratio, 4.0));
    };

    Settings s;
    s.lowCut = (float) lowCut;
    s.highCut = (float) highCut;

    for (const auto f : { lowCut / 4, lowCut / 2, lowCut, lowCut * 2, 1000.0, highCut / 2, highCut, highCut * 2, highCut * 4 })
    {
        auto tank = makeTank (rate, s);
        const auto numSamples = settleSamples + ((size_t) 1 << analysisOrder);
        Stereo x { std::vector<float> (numSamples), std::vector<float> (numSamples) };

        for (size_t n = 0; n < numSamples; ++n)
            x.left[n] = x.right[n] = 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * f * (double) n / rate);

        const auto inputDb = Spectrum::ofEnd (x.left, analysisOrder, rate).levelDb (f);
        const auto y = render (*tank, x);
        const auto expectedDb = butterworthDb (f, lowCut, false) + butterworthDb (f, highCut, true);

        for (const auto* channel : { &y.left, &y.right })
        {
            const auto gainDb = Spectrum::ofEnd (*channel, analysisOrder, rate).levelDb (f) - inputDb;
            EXPECT_NEAR (gainDb, expectedDb, 0.1) << f << " Hz, " << (channel == &y.left ? "left" : "right");

            if (channel == &y.left && (f == lowCut || f == highCut))
                std::cout << "tank at its " << (f == lowCut ? "low" : "high") << " cut corner (" << f << " Hz): " << gainDb << " dB\n";
        }
    }
}

TEST (DiffusionTank, NonFiniteInputIsTakenAsSilence)
{
    Settings s;
    s.feedback = 0.9f;
    auto tank = makeTank (48000.0, s);
    auto input = noise (4800, 0.5f, 48000);
    input.left[100] = std::numeric_limits<float>::quiet_NaN();
    input.right[200] = std::numeric_limits<float>::infinity();

    const auto out = render (*tank, input);
    EXPECT_TRUE (allSamplesHealthy (out.left) && allSamplesHealthy (out.right));
}

TEST (DiffusionTank, TwoModulatedTanksSoundAlike)
{
    // Renderings must repeat exactly, so the drifting delays follow fixed random sequences.
    Settings s;
    s.feedback = 0.8f;
    s.modDepth = 0.5f;
    s.modRate = 50.0f;
    auto first = makeTank (48000.0, s);
    auto second = makeTank (48000.0, s);

    const auto a = render (*first, noise (24000, 1.0f, 24000));
    const auto b = render (*second, noise (24000, 1.0f, 24000));
    EXPECT_EQ (a.left, b.left);
    EXPECT_EQ (a.right, b.right);
}

TEST (DiffusionTank, RampingCutsStaySmooth)
{
    // A 1 kHz tone while both cut frequencies sweep back and forth every 10 ms: the filters'
    // redesigns must not add clicks or zipper noise. What the output carries above 8 kHz (an
    // eighth-order high-pass leaves nothing of the tone itself) stays far below the tone: about
    // -89 dB with a redesign every sample, while holding each design for 4 or 16 samples
    // leaves zipper noise near -56 and -51 dB.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;
    Settings s;
    s.diffusion = 0.0f;
    auto tank = makeTank (sampleRate, s);

    juce::AudioBuffer<float> buffer (2, blockSize);
    std::vector<float> out;

    for (int block = 0; block < 150; ++block)
    {
        const auto up = (block & 1) != 0;
        tank->highCut.setTargetValue (up ? 16000.0f : 2000.0f);
        tank->lowCut.setTargetValue (up ? 300.0f : 20.0f);

        for (int n = 0; n < blockSize; ++n)
        {
            const auto t = (double) (block * blockSize + n) / sampleRate;
            buffer.setSample (0, n, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * t));
            buffer.setSample (1, n, buffer.getSample (0, n));
        }

        tank->process (buffer);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
    }

    std::array<juce::IIRFilter, 4> highPass;
    for (auto& f : highPass)
        f.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, 8000.0));

    auto high = out;
    for (auto& f : highPass)
        f.processSamples (high.data(), (int) high.size());

    // After the long path's first arrival (half a second).
    const auto from = (size_t) sampleRate;
    const auto ratio = energy (high, from, high.size()) / energy (out, from, out.size());
    std::cout << "cut sweeps under a 1 kHz tone: energy above 8 kHz " << 10.0 * std::log10 (ratio) << " dB\n";
    EXPECT_LT (ratio, 1.0e-7);
}

TEST (DiffusionTank, ShortPathRingsAtMinusPointSevenWhateverTheDiffusion)
{
    // Before the long path's first stage comes round, what the tank gives is the short path: an
    // all-pass of 16 samples at 44.1 kHz (32 at 88.2 kHz, a whole number) whose echoes follow
    // one another at -gain times the one before. Its gain does not follow the diffusion; only
    // its share of the blend does. At zero diffusion the first sample is the gain times the
    // blend's half.
    for (const float diffusion : { 0.0f, 0.25f, 0.5f, 0.75f, 0.9f })
    {
        Settings s;
        s.diffusion = diffusion;
        s.lowCut = 1.0f; // the filters' response to the long path's first sample dies out early
        auto tank = makeTank (88200.0, s);
        const auto out = render (*tank, impulse (1000)).left;

        for (size_t echo = 1; echo < 5; ++echo)
            EXPECT_NEAR (out[32 * (echo + 1)] / out[32 * echo], 0.7f, 0.002f) << "diffusion " << diffusion << ", echo " << echo;

        if (diffusion == 0.0f)
        {
            EXPECT_NEAR (out[0], 0.5f * -0.7f, 1.0e-4f);
        }
    }
}

TEST (DiffusionTank, BlendWeighsShortAndLongPathByDiffusion)
{
    // With k = 1 - diffusion the output is (k short + long) / (k + 1). At 88.2 kHz every delay
    // is a whole number of samples. The short path's first echo (1 - 0.7^2, 32 samples in,
    // long before the long path comes round) shows its share. The long path's one arrival
    // through every stage's delay exactly once (after the sum of the six delays) carries the
    // product of the stages' 1 - g^2, with g = 0.7 x diffusion, inverted by three flips; its
    // neighbours arrive more than a dozen samples away.
    struct Case
    {
        float diffusion, shortWeight, longWeight;
    } cases[] = {
        { 0.0f, 0.5f, 0.5f }, { 0.25f, 0.75f / 1.75f, 1.0f / 1.75f }, { 0.5f, 1.0f / 3.0f, 2.0f / 3.0f }, { 0.75f, 0.25f / 1.25f, 1.0f / 1.25f }, { 1.0f, 0.0f, 1.0f }
    };
    const auto throughEveryStage = (size_t) (2 * leftLongPath);

    for (const auto& c : cases)
    {
        Settings s;
        s.diffusion = c.diffusion;
        s.lowCut = 1.0f;
        auto tank = makeTank (88200.0, s);
        const auto out = render (*tank, impulse (throughEveryStage + 100)).left;
        EXPECT_NEAR (out[32] / (1.0f - 0.49f), c.shortWeight, 0.002f) << "diffusion " << c.diffusion;

        if (c.diffusion < 1.0f) // at full diffusion the neighbours crowd in
        {
            const auto g = 0.7 * c.diffusion;
            const auto arrival = std::accumulate (out.begin() + (long) throughEveryStage - 12,
                                                  out.begin() + (long) throughEveryStage + 13, 0.0);
            EXPECT_NEAR (arrival, -c.longWeight * std::pow (1.0 - g * g, 6), 0.004) << "diffusion " << c.diffusion;
        }
    }
}

TEST (DiffusionTank, NarrowerWidthAddsTheOtherChannel)
{
    // Width w gives each side its own output plus (1 - w) of the other's: at zero width both
    // carry the sum of the two, at full level (not their mean).
    Settings s;
    s.feedback = 0.7f;
    const auto input = noise (4800, 0.5f, 24000, 3);
    const auto apart = render (*makeTank (48000.0, s), input);

    for (const float width : { 0.0f, 0.5f })
    {
        s.width = width;
        const auto mixed = render (*makeTank (48000.0, s), input);

        for (size_t n = 0; n < input.left.size(); ++n)
        {
            ASSERT_NEAR (mixed.left[n], apart.left[n] + (1.0f - width) * apart.right[n], 1.0e-5f) << "width " << width << ", sample " << n;
            ASSERT_NEAR (mixed.right[n], apart.right[n] + (1.0f - width) * apart.left[n], 1.0e-5f) << "width " << width << ", sample " << n;
        }
    }
}
} // namespace diffusionTankTest
