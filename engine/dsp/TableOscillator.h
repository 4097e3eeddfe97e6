#pragma once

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
    using Quad = float __attribute__ ((vector_size (4 * sizeof (float))));

    /** Steps four oscillators together: lane k is what oscillators[k].getNextValue() returns. */
    static Quad getNextValues (std::array<TableOscillator, 4>& oscillators) noexcept
    {
        using Doubles = double __attribute__ ((vector_size (2 * sizeof (double))));
        using Floats = float __attribute__ ((vector_size (2 * sizeof (float))));
        using Ints = int __attribute__ ((vector_size (2 * sizeof (int))));

        const auto* entries = oscillators[0].table;
        Doubles phases[2] { { oscillators[0].phase, oscillators[1].phase }, { oscillators[2].phase, oscillators[3].phase } };
        const Doubles increments[2] { { oscillators[0].increment, oscillators[1].increment },
                                      { oscillators[2].increment, oscillators[3].increment } };

        Ints k[2];
        Floats fractions[2];
        for (int pair = 0; pair < 2; ++pair)
        {
            k[pair] = __builtin_convertvector (phases[pair], Ints);
            fractions[pair] = __builtin_convertvector (phases[pair] - __builtin_convertvector (k[pair], Doubles), Floats);
        }

        const Quad a { entries[k[0][0]], entries[k[0][1]], entries[k[1][0]], entries[k[1][1]] };
        const Quad b { entries[k[0][0] + 1], entries[k[0][1] + 1], entries[k[1][0] + 1], entries[k[1][1] + 1] };
        const Quad frac { fractions[0][0], fractions[0][1], fractions[1][0], fractions[1][1] };

        // The step of getNextValue, lane by lane.
        constexpr Doubles cycle { (double) tableSize, (double) tableSize };
        for (int pair = 0; pair < 2; ++pair)
        {
            auto next = phases[pair] + increments[pair];
            next = next < 0.0 ? next + cycle : next;
            next = next >= cycle ? next - cycle : next;
            oscillators[(std::size_t) (2 * pair)].phase = next[0];
            oscillators[(std::size_t) (2 * pair + 1)].phase = next[1];
        }

        return a + (b - a) * frac;
    }

    double getFrequency() const noexcept   { return frequency; }
    double getSampleRate() const noexcept  { return sampleRate; }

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
