#include "TableOscillator.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

namespace tableOscillatorTest
{
namespace
{
constexpr double sampleRate = 48000.0;

std::vector<float> run (TableOscillator& osc, int numSamples)
{
    std::vector<float> out ((size_t) numSamples);
    for (auto& v : out)
        v = osc.getNextValue();
    return out;
}

int countRisingZeroCrossings (const std::vector<float>& x)
{
    int count = 0;
    for (size_t i = 1; i < x.size(); ++i)
        if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            ++count;
    return count;
}
} // namespace

TEST (TableOscillator, AtZeroHertzHoldsTheTableValueAtItsPhase)
{
    struct Case
    {
        float startPhase;
        float expected;
    } cases[] = { { 0.0f, 0.0f }, { 0.25f, 1.0f }, { 0.5f, 0.0f }, { 1.75f, -1.0f } };
    for (const auto& c : cases)
    {
        TableOscillator osc (c.startPhase);
        osc.setSampleRate (sampleRate);
        osc.setFrequency (0.0);

        for (auto v : run (osc, 1000))
            ASSERT_NEAR (v, c.expected, 1.0e-6f) << "start phase " << c.startPhase;
    }
}

TEST (TableOscillator, FollowsAnIdealSineFromItsStartPhase)
{
    struct Case
    {
        float startPhase;
        double hz;
    } cases[] = { { 0.0f, 440.0 }, { 0.11f, 0.0101 }, { 0.3f, 2.5 }, { 0.25f, -1000.0 } };
    for (const auto& c : cases)
    {
        TableOscillator osc (c.startPhase);
        osc.setSampleRate (sampleRate);
        osc.setFrequency (c.hz);
        const auto out = run (osc, 96000);

        double maxError = 0.0;
        for (size_t n = 0; n < out.size(); ++n)
        {
            const auto ideal = std::sin (2.0 * juce::MathConstants<double>::pi
                                         * (c.startPhase + c.hz * (double) n / sampleRate));
            maxError = std::max (maxError, std::abs (ideal - out[n]));
        }
        EXPECT_LT (maxError, 1.0e-5) << c.hz << " Hz";
    }
}

TEST (TableOscillator, CountsItsCyclesAtTheSetFrequency)
{
    TableOscillator osc;
    osc.setFrequency (440.0); // before the rate: the increment follows once the rate arrives
    osc.setSampleRate (sampleRate);
    EXPECT_NEAR (countRisingZeroCrossings (run (osc, (int) sampleRate)), 440, 1);

    osc.setSampleRate (96000.0); // same frequency, twice the rate: half the cycles per sample
    EXPECT_NEAR (countRisingZeroCrossings (run (osc, (int) sampleRate)), 220, 1);
}

TEST (TableOscillator, NegativeFrequencyMirrorsTheWaveform)
{
    for (auto startPhase : { 0.0f, 0.25f })
    {
        TableOscillator forward (startPhase), backward (startPhase);
        for (auto* osc : { &forward, &backward })
            osc->setSampleRate (sampleRate);
        forward.setFrequency (997.0);
        backward.setFrequency (-997.0);

        const auto f = run (forward, 48000);
        const auto b = run (backward, 48000);

        // sin(-x) = -sin(x) for start phase 0; cos(-x) = cos(x) for a quarter cycle.
        const auto sign = startPhase == 0.0f ? -1.0f : 1.0f;
        for (size_t n = 0; n < f.size(); ++n)
            ASSERT_NEAR (b[n], sign * f[n], 2.0e-5f) << "sample " << n;
    }
}

TEST (TableOscillator, RestartReturnsToTheStartPhase)
{
    TableOscillator osc (0.11f);
    osc.setSampleRate (sampleRate);
    osc.setFrequency (123.0);
    const auto first = run (osc, 500);

    run (osc, 777);
    osc.restart();
    EXPECT_EQ (run (osc, 500), first);
}

TEST (TableOscillator, AbsurdFrequenciesStayBounded)
{
    for (auto hz : { 1.0e30, -1.0e30, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN() })
    {
        TableOscillator osc;
        osc.setSampleRate (sampleRate);
        osc.setFrequency (hz);
        for (auto v : run (osc, 1000))
            ASSERT_TRUE (std::abs (v) <= 1.0f) << hz;
    }
}

// Where the reader below puts what it reads, so that the reading is not optimised away.
std::atomic<float> lastValueRead { 0.0f };

// An exit() while the audio thread runs (Xlib's answer to a display gone, a library giving up)
// destroys the static objects before the thread stops; the shared table must not be one of them.
TEST (TableOscillatorDeathTest, TheSharedTableOutlivesAnExitWhileAnotherThreadReadsIt)
{
    // A process of its own, in which the table is made after the pause below is registered: exit()
    // then pauses after destroying the static objects, while the reader goes on reading.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            std::atexit ([] { std::this_thread::sleep_for (std::chrono::milliseconds (200)); });

            std::atomic<bool> reading { false };
            std::thread reader ([&reading] {
                TableOscillator oscillator;
                oscillator.setSampleRate (sampleRate);
                oscillator.setFrequency (997.0);
                for (;;)
                {
                    lastValueRead.store (oscillator.getNextValue(), std::memory_order_relaxed);
                    reading = true;
                }
            });

            reader.detach();

            while (! reading)
                std::this_thread::yield();

            std::exit (0);
        },
        ::testing::ExitedWithCode (0),
        "");
}
} // namespace tableOscillatorTest
