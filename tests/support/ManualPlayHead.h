#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace novu::test
{
/** A play head whose position the test sets: the transport a host would report. The time in
    samples advances by `advance` after every block it was asked for, as a playing host's does. */
class ManualPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return position; }

    void play (double bpm, int numerator, int denominator)
    {
        position.setIsPlaying (true);
        position.setBpm (bpm);
        position.setTimeSignature (TimeSignature { numerator, denominator });
        position.setTimeInSamples (0);
    }

    void moveTo (juce::int64 timeInSamples) { position.setTimeInSamples (timeInSamples); }

    void advance (int numSamples) { position.setTimeInSamples (position.getTimeInSamples().orFallback (0) + numSamples); }

    PositionInfo position;
};
} // namespace novu::test
