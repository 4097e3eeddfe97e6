#pragma once

#include "SimdLanes.h"

#include <array>
#include <cstddef>

/** A sine oscillator reading one cycle from a table with linear interpolation.

    The phase is kept in table entries (double precision, so very slow sweeps keep their speed);
    a negative frequency runs the phase backwards. The phase persists until `restart`. */
class TableOscillator
{
public:
    static constexpr int tableSize = 32768;

    /** startPhase is in cycles; its fractional part is where `restart` puts the phase. */
    explicit TableOscillator (float startPhase = 0.0f);

    /** Hz; negative runs backwards. The increment is recomputed only when the value changes. */
    void setFrequency (double newFrequency) noexcept;
    void setSampleRate (double newSampleRate) noexcept;

    /** Puts the phase back to the start phase. */
    void restart() noexcept;

    /** The value at the current phase, then one phase step. */
    float getNextValue() noexcept
    {
        const auto k = (int) phase;
        const auto* entries = table;
        const auto a = entries[k];
        const auto v = a + (entries[k + 1] - a) * (float) (phase - k);

        // The increment stays below one cycle, so one wrap each way is enough. Backwards first: a
        // phase a hair below zero plus tableSize rounds to exactly tableSize, which the upper
        // wrap then brings back to 0 instead of reading past the table.
        phase += increment;
        if (phase < 0.0)
            phase += tableSize;
        if (phase >= tableSize)
            phase -= tableSize;

        return v;
    }

    /** Four values in vector lanes. */
    using Quad = simd::Float4;

    /** Steps four oscillators together: lane k is what oscillators[k].getNextValue() returns. */
    static Quad getNextValues (std::array<TableOscillator, 4>& oscillators) noexcept
    {
        using Doubles = simd::Double2;

        const auto* entries = oscillators[0].table;
        const Doubles phases[2] { { oscillators[0].phase, oscillators[1].phase }, { oscillators[2].phase, oscillators[3].phase } };
        const Doubles increments[2] { { oscillators[0].increment, oscillators[1].increment },
                                      { oscillators[2].increment, oscillators[3].increment } };

        // Per pair: the entry below each phase (lanes 0 and 1) and the fraction above it.
        const simd::Int4 k[2] { simd::truncate (phases[0]), simd::truncate (phases[1]) };
        const Quad fractions[2] { simd::toFloat (phases[0] - simd::toDoubleLow (k[0])),
                                  simd::toFloat (phases[1] - simd::toDoubleLow (k[1])) };

        const int k0 = k[0].get<0>(), k1 = k[0].get<1>(), k2 = k[1].get<0>(), k3 = k[1].get<1>();
        const Quad a { entries[k0], entries[k1], entries[k2], entries[k3] };
        const Quad b { entries[k0 + 1], entries[k1 + 1], entries[k2 + 1], entries[k3 + 1] };
        const auto frac = Quad::shuffle<0, 1, 0, 1> (fractions[0], fractions[1]);

        // The step of getNextValue, lane by lane.
        const Doubles cycle ((double) tableSize);
        for (int pair = 0; pair < 2; ++pair)
        {
            auto next = phases[pair] + increments[pair];
            next = simd::select (next < 0.0, next + cycle, next);
            next = simd::select (next >= cycle, next - cycle, next);
            oscillators[(std::size_t) (2 * pair)].phase = next.get<0>();
            oscillators[(std::size_t) (2 * pair + 1)].phase = next.get<1>();
        }

        return a + (b - a) * frac;
    }

    double getFrequency() const noexcept { return frequency; }
    double getSampleRate() const noexcept { return sampleRate; }

private:
    void updateIncrement() noexcept;

    /** One sine cycle plus a guard copy of entry 0, built once and shared by every oscillator of
        the process (read-only; a table per oscillator would only crowd the caches). */
    static const float* sharedTable();

    const float* table;
    float startPhase;
    double phase = 0.0;
    double increment = 0.0;
    double sampleRate = 0.0;
    double frequency = 0.0;
};
