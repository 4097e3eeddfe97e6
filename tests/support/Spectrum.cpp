/*
 * Windows 2^order samples with the four-term Blackman-Harris window, takes their magnitude FFT
 * through JUCE, and keeps one amplitude per bin from 0 Hz to Nyquist. The amplitudes are scaled so
 * that a full-scale sine centred on a bin reads 1. peakFrequency searches them and refines the
 * peak with a parabola. levelDb sums the power around a frequency and divides it by the window's
 * equivalent noise bandwidth, which the constructor also stores.
 */
#include "Spectrum.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

Spectrum::Spectrum (const float* samples, int order, double rate)
    : size (1 << order), sampleRate (rate)
{
    // JUCE's frequency-only transform works in place and needs twice the transform size in floats;
    // the upper half is scratch space.
    std::vector<float> data ((size_t) size * 2, 0.0f);
    double windowSum = 0.0, windowSquareSum = 0.0;

    for (int i = 0; i < size; ++i)
    {
        const auto x = juce::MathConstants<double>::twoPi * i / (size - 1);
        const auto w = 0.35875 - 0.48829 * std::cos (x) + 0.14128 * std::cos (2 * x) - 0.01168 * std::cos (3 * x);
        windowSum += w;
        windowSquareSum += w * w;
        data[(size_t) i] = (float) (samples[i] * w);
    }

    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (data.data());

    equivalentNoiseBins = size * windowSquareSum / (windowSum * windowSum);

    // Bins 0 to size/2 inclusive: order 10 gives 513 bins. A sine of amplitude A on a bin gives an
    // FFT magnitude of A·windowSum/2, so the factor 2/windowSum turns it back into A.
    magnitudes.resize ((size_t) size / 2 + 1);
    for (size_t i = 0; i < magnitudes.size(); ++i)
        magnitudes[i] = 2.0 * data[i] / windowSum;
}

double Spectrum::peakFrequency (double lowestHz, double highestHz) const
{
    const auto last = (int) magnitudes.size() - 2;
    const auto first = std::max (1, (int) std::ceil (lowestHz / binWidth()));
    const auto end = std::min (last, (int) std::floor (highestHz / binWidth()));

    auto best = first;
    for (int i = first; i <= end; ++i)
        if (magnitudes[(size_t) i] > magnitudes[(size_t) best])
            best = i;

    // Parabola through the log magnitudes of the peak bin and its neighbours.
    const auto a = std::log (magnitudes[(size_t) best - 1] + 1e-30);
    const auto b = std::log (magnitudes[(size_t) best] + 1e-30);
    const auto c = std::log (magnitudes[(size_t) best + 1] + 1e-30);
    const auto denominator = a - 2 * b + c;
    // Equal neighbours give an offset of 0. A larger lower neighbour gives a negative offset,
    // which pulls the estimate below the bin.
    const auto offset = denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return (best + offset) * binWidth();
}

double Spectrum::levelDb (double frequencyHz) const
{
    // The window's main lobe spans four bins either side; its power over the equivalent noise
    // bandwidth is the partial's level wherever it falls between bins.
    const auto centre = (int) std::lround (frequencyHz / binWidth());
    double power = 0.0;

    for (int i = std::max (0, centre - 4); i <= std::min ((int) magnitudes.size() - 1, centre + 4); ++i)
        power += magnitudes[(size_t) i] * magnitudes[(size_t) i];

    return 10.0 * std::log10 (power / equivalentNoiseBins + 1e-30);
}
