#include "FrequencyShifter.h"
#include "support/Spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace frequencyShifterTest
{
namespace
{
constexpr int fftOrder = 16;

/** Shifts a sine and returns the spectrum of the output once the chains have settled. */
Spectrum shiftedSine (double rate, double inputHz, float shiftHz)
{
    FrequencyShifter shifter;
    shifter.setShift (shiftHz);
    shifter.prepare (rate, 512);

    const auto settle = (int) rate;
    const auto size = 1 << fftOrder;
    std::vector<float> out ((size_t) size);

    for (int i = 0; i < settle + size; ++i)
    {
        auto left = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * inputHz * i / rate);
        auto right = left;
        shifter.processSample (left, right);
        if (i >= settle)
            out[(size_t) (i - settle)] = left;
    }

    return Spectrum (out.data(), fftOrder, rate);
}
} // namespace

TEST (FrequencyShifter, MovesA1kSineUpAndDownBy100Hz)
{
    struct Case
    {
        float shiftHz;
        double expectedHz;
    } cases[] = { { 100.0f, 1100.0 }, { -100.0f, 900.0 } };

    for (const auto& c : cases)
    {
        const auto spectrum = shiftedSine (48000.0, 1000.0, c.shiftHz);
        EXPECT_NEAR (spectrum.peakFrequency (20.0), c.expectedHz, 0.1) << c.shiftHz;
        EXPECT_NEAR (spectrum.levelDb (c.expectedHz), 20.0 * std::log10 (0.5), 0.2) << c.shiftHz;
    }
}

TEST (FrequencyShifter, SuppressesTheUnwantedSidebandAcrossTheBand)
{
    const double rates[] = { 44100.0, 48000.0, 96000.0 };
    const double inputs[] = { 200.0, 300.0, 500.0, 1000.0, 2000.0, 4000.0, 7000.0, 10000.0 };
    const float shifts[] = { 100.0f, -100.0f };

    for (auto rate : rates)
        for (auto inputHz : inputs)
            for (auto shiftHz : shifts)
            {
                const auto spectrum = shiftedSine (rate, inputHz, shiftHz);
                const auto wanted = spectrum.levelDb (inputHz + shiftHz);
                const auto unwanted = spectrum.levelDb (inputHz - shiftHz);
                EXPECT_GT (wanted - unwanted, 40.0) << rate << " Hz rate, " << inputHz << " Hz shifted by " << shiftHz;
            }
}

TEST (FrequencyShifter, ZeroShiftAfterResetKeepsTheLevel)
{
    // The carrier stands at sine 0, cosine 1: the output is the first chain's all-pass response.
    const auto spectrum = shiftedSine (48000.0, 1000.0, 0.0f);
    EXPECT_NEAR (spectrum.peakFrequency (20.0), 1000.0, 0.1);
    EXPECT_NEAR (spectrum.levelDb (1000.0), 20.0 * std::log10 (0.5), 0.1);
}

TEST (FrequencyShifter, ZeroShiftLaterHoldsTheCarrierWhereItStood)
{
    // Set to 0 Hz after shifting, the carrier stops at some phase: a fixed phase rotation of the
    // quadrature pair, which keeps the input's frequency and level.
    constexpr double rate = 48000.0;
    FrequencyShifter shifter;
    shifter.setShift (137.0f);
    shifter.prepare (rate, 512);

    const auto size = 1 << fftOrder;
    const auto shifted = (int) rate / 3, settle = (int) rate;
    std::vector<float> out ((size_t) size);

    for (int i = 0; i < shifted + settle + size; ++i)
    {
        if (i == shifted)
            shifter.setShift (0.0f);

        auto left = 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / rate);
        auto right = left;
        shifter.processSample (left, right);
        if (i >= shifted + settle)
            out[(size_t) (i - shifted - settle)] = right;
    }

    const Spectrum spectrum (out.data(), fftOrder, rate);
    EXPECT_NEAR (spectrum.peakFrequency (20.0), 1000.0, 0.1);
    EXPECT_NEAR (spectrum.levelDb (1000.0), 20.0 * std::log10 (0.5), 0.2);
}

TEST (FrequencyShifter, ResetRestartsTheCarrier)
{
    FrequencyShifter shifter;
    shifter.setShift (250.0f);
    shifter.prepare (48000.0, 512);

    juce::Random random (3);
    std::vector<float> input (20000);
    for (auto& x : input)
        x = random.nextFloat() - 0.5f;

    auto run = [&] {
        std::vector<float> out;
        for (auto x : input)
        {
            auto left = x, right = -x;
            shifter.processSample (left, right);
            out.push_back (left);
            out.push_back (right);
        }
        return out;
    };

    const auto first = run();
    shifter.reset();
    EXPECT_EQ (run(), first);
    EXPECT_EQ (shifter.getShift(), 250.0f);
}

TEST (FrequencyShifter, IgnoresNonFiniteShifts)
{
    FrequencyShifter shifter;
    shifter.prepare (48000.0, 512);
    shifter.setShift (100.0f);
    shifter.setShift (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (shifter.getShift(), 100.0f);
    shifter.setShift (1.0e30f);
    auto left = 0.5f, right = 0.5f;
    shifter.processSample (left, right);
    EXPECT_TRUE (std::isfinite (left));
    EXPECT_TRUE (std::isfinite (right));
}

TEST (FrequencyShifter, ShiftsEachChannelAloneAndAlike)
{
    // The channels share the carrier but nothing of their signals: noise on the left and its
    // inverse on the right give exactly opposite outputs, and a silent channel stays silent.
    FrequencyShifter pair, single;
    for (auto* shifter : { &pair, &single })
    {
        shifter->setShift (180.0f);
        shifter->prepare (48000.0, 512);
    }

    juce::Random random (8);
    for (int i = 0; i < 20000; ++i)
    {
        const auto x = random.nextFloat() - 0.5f;
        auto left = x, right = -x;
        pair.processSample (left, right);
        ASSERT_EQ (right, -left) << i;

        auto alone = x, silent = 0.0f;
        single.processSample (alone, silent);
        ASSERT_EQ (alone, left) << i;
        ASSERT_EQ (silent, 0.0f) << i;
    }
}

TEST (FrequencyShifter, OutputLowPassSitsAHundredHertzBelowHalfTheRate)
{
    // At 0 Hz right after a reset the shifter is chain A, an all-pass, followed by its two
    // output filters: the magnitude of its impulse response is the filters'. The low-pass
    // (a Butterworth pair, -3 dB at its cut) sits at 21950 Hz at 44.1 kHz and 23900 Hz at 48 kHz.
    struct Case
    {
        double rate, cutHz;
    } cases[] = { { 44100.0, 21950.0 }, { 48000.0, 23900.0 } };

    for (const auto& c : cases)
    {
        FrequencyShifter shifter;
        shifter.setShift (0.0f);
        shifter.prepare (c.rate, 512);

        std::vector<float> response (1 << 16);
        for (size_t n = 0; n < response.size(); ++n)
        {
            auto left = n == 0 ? 1.0f : 0.0f, right = left;
            shifter.processSample (left, right);
            response[n] = left;
        }

        auto magnitudeDb = [&] (double hz) {
            double re = 0.0, im = 0.0;
            for (size_t n = 0; n < response.size(); ++n)
            {
                const auto phase = juce::MathConstants<double>::twoPi * hz * (double) n / c.rate;
                re += response[n] * std::cos (phase);
                im -= response[n] * std::sin (phase);
            }
            return 10.0 * std::log10 (re * re + im * im);
        };

        EXPECT_NEAR (magnitudeDb (c.cutHz), -3.01, 0.1) << c.rate;
        EXPECT_NEAR (magnitudeDb (10000.0), 0.0, 0.1) << c.rate;
    }
}
} // namespace frequencyShifterTest
