#include "TableOscillator.h"

#include <cmath>

namespace
{
constexpr float twoPiOverTableSize = 6.2831855f / (float) TableOscillator::tableSize;

float fractionalPart (float cycles) noexcept
{
    while (cycles >= 1.0f)
        cycles -= 1.0f;
    while (cycles < 0.0f) // keeps the read position inside the table for a negative start
        cycles += 1.0f;
    return cycles;
}
} // namespace

const float* TableOscillator::sharedTable()
{
    // Plain storage without a destructor, filled on first use (the initialisation of a
    // function-local static is thread-safe): an exit() while the audio thread still runs (a
    // display gone, a library giving up) destroys the static objects under it, and a table among
    // them would be read after its end. Being storage of the library's own, it goes only as the
    // library is unloaded, once no oscillator is left.
    static std::array<float, (size_t) tableSize + 1> entries;

    static const bool filled = [] {
        for (int i = 0; i < tableSize; ++i)
            entries[(size_t) i] = std::sin ((float) i * twoPiOverTableSize);

        entries[(size_t) tableSize] = entries[0];
        return true;
    }();

    static_cast<void> (filled);
    return entries.data();
}

TableOscillator::TableOscillator (float startPhaseInCycles)
    : table (sharedTable()),
      startPhase (std::isfinite (startPhaseInCycles) ? startPhaseInCycles : 0.0f)
{
    restart();
}

void TableOscillator::setFrequency (double newFrequency) noexcept
{
    if (newFrequency == frequency)
        return;

    frequency = newFrequency;

    if (sampleRate > 0.0)
        updateIncrement();
}

void TableOscillator::setSampleRate (double newSampleRate) noexcept
{
    if (newSampleRate == sampleRate)
        return;

    sampleRate = newSampleRate;

    if (newSampleRate > 0.0)
        updateIncrement();
}

void TableOscillator::restart() noexcept
{
    phase = (double) fractionalPart (startPhase) * tableSize;
}

void TableOscillator::updateIncrement() noexcept
{
    increment = tableSize * frequency / sampleRate;

    // Whole cycles per sample change nothing audible but would make the wrap loops crawl;
    // a non-finite frequency must not poison the phase.
    if (! std::isfinite (increment))
        increment = 0.0;
    else if (std::abs (increment) >= tableSize)
        increment = std::fmod (increment, (double) tableSize);
}
