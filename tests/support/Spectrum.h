#pragma once

#include <cstddef>
#include <vector>

/** Magnitude spectrum of a stretch of audio, Blackman-Harris windowed, for measuring the
    frequencies and levels of sinusoids in test output. */
class Spectrum
{
public:
    /** Analyses the first 2^order samples of the signal (which must hold that many). */
    Spectrum (const float* samples, int order, double sampleRate);

    /** Analyses the last 2^order samples of a signal. */
    static Spectrum ofEnd (const std::vector<float>& samples, int order, double sampleRate)
    {
        return Spectrum (samples.data() + samples.size() - ((std::size_t) 1 << order), order, sampleRate);
    }

    /** Frequency of the strongest partial between the two limits, refined between bins. */
    double peakFrequency (double lowestHz = 0.0, double highestHz = 1.0e9) const;

    /** Level in dB (relative to a full-scale sine) of the partial at a frequency, or of whatever
        lies within the window's main lobe around it when there is none. */
    double levelDb (double frequencyHz) const;

    double binWidth() const noexcept { return sampleRate / (double) size; }

private:
    int size;
    double sampleRate;
    std::vector<double> magnitudes; // amplitude per bin, a full-scale sine on a bin reads 1
    double equivalentNoiseBins = 1.0;
};
