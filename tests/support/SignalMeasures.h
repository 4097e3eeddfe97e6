#pragma once

// Measurements shared by the audio tests: energies, decay times, sample health.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace signalMeasures
{
/** Sum of squares of x[begin, end). */
inline double energy (const std::vector<float>& x, size_t begin, size_t end)
{
    double sum = 0.0;
    for (auto i = begin; i < std::min (end, x.size()); ++i)
        sum += (double) x[i] * x[i];
    return sum;
}

inline double energy (const std::vector<float>& x) { return energy (x, 0, x.size()); }

/** True when every sample is finite and none is subnormal. */
inline bool allSamplesHealthy (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v) && (v == 0.0f || std::abs (v) >= FLT_MIN); });
}

inline float peakMagnitude (const std::vector<float>& x, size_t begin = 0, size_t end = SIZE_MAX)
{
    float peak = 0.0f;
    for (auto i = begin; i < std::min (end, x.size()); ++i)
        peak = std::max (peak, std::abs (x[i]));
    return peak;
}

/** Reverberation time (seconds to fall by 60 dB) from the backward-integrated energy of an
    impulse response (Schroeder integration), fitted between -5 dB and -5 - rangeDb.
    Returns infinity when the curve does not fall that far. */
inline double decayTime (const std::vector<float>& response, double sampleRate, double rangeDb = 30.0)
{
    std::vector<double> remaining (response.size() + 1, 0.0);
    for (auto i = response.size(); i-- > 0;)
        remaining[i] = remaining[i + 1] + (double) response[i] * response[i];

    if (remaining[0] <= 0.0)
        return 0.0;

    const auto levelAt = [&] (size_t i) { return 10.0 * std::log10 (remaining[i] / remaining[0] + 1.0e-300); };

    size_t start = 0;
    while (start < response.size() && levelAt (start) > -5.0)
        ++start;
    auto end = start;
    while (end < response.size() && levelAt (end) > -5.0 - rangeDb)
        ++end;

    if (end >= response.size() || end <= start)
        return INFINITY;

    // Least-squares slope of the level (dB per sample) over [start, end).
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    const auto n = (double) (end - start);
    for (auto i = start; i < end; ++i)
    {
        const auto xi = (double) i, yi = levelAt (i);
        sx += xi;
        sy += yi;
        sxx += xi * xi;
        sxy += xi * yi;
    }
    const auto slope = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    return slope < 0.0 ? -60.0 / slope / sampleRate : INFINITY;
}
} // namespace signalMeasures
