#pragma once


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

        // Backwards first: a phase a hair below zero plus tableSize rounds to exactly tableSize,
        // which the upper wrap then brings back to 0 instead of reading past the table.
        phase += increment;
        while (phase < 0.0)
            phase += tableSize;
        while (phase >= tableSize)
            phase -= tableSize;

        return v;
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
