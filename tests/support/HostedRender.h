#pragma once

#include "ManualPlayHead.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace novu::test
{
/** A parameter, by its name, and the text that sets it. */
struct Setting
{
    const char* name;
    const char* value;
};

/** Sets a hosted parameter, found by name, through its own text-to-value conversion (so "50"
    means 50 % and "Enabled" switches on). Records a test failure for an unknown name. */
void setHostedParameter (juce::AudioProcessor&, const juce::String& name, const juce::String& valueText);

/** Loads Novu.vst3, applies the settings, optionally sets the play head, prepares it and lets the
    ramps settle over half a second of silence. Null (with a test failure) when it cannot load. */
std::unique_ptr<juce::AudioPluginInstance> loadPreparedNovu (const std::vector<Setting>& settings,
                                                             double sampleRate = 48000.0, int blockSize = 512,
                                                             juce::AudioPlayHead* playHead = nullptr);

/** Runs the signal through the processor in blocks of `blockSize` (the last one may be shorter)
    and returns the output. A play head, when given, advances by every block while it plays. */
juce::AudioBuffer<float> renderInBlocks (juce::AudioProcessor&, const juce::AudioBuffer<float>& input,
                                         int blockSize, ManualPlayHead* playHead = nullptr);

/** Runs `numSamples` of silence through the processor and returns the output. */
juce::AudioBuffer<float> renderSilence (juce::AudioProcessor&, int numSamples, int blockSize,
                                        ManualPlayHead* playHead = nullptr);

/** A stereo buffer of the given length with a unit impulse at `position` on both channels. */
juce::AudioBuffer<float> makeImpulse (int numSamples, int position = 0);

/** Stereo white noise in [-amplitude, amplitude) from a fixed seed, silent after `burstLength`. */
juce::AudioBuffer<float> makeNoiseBurst (int numSamples, int burstLength, float amplitude = 0.5f, juce::int64 seed = 1);

/** The largest absolute sample of every channel in [start, end); end -1 means to the end. */
float peakBetween (const juce::AudioBuffer<float>&, int start = 0, int end = -1);

/** Mean square of every channel in [start, end). */
double energyBetween (const juce::AudioBuffer<float>&, int start, int end);

/** The first sample index at which any channel's magnitude exceeds the threshold, or -1. */
int firstSampleAbove (const juce::AudioBuffer<float>&, float threshold, int start = 0);

/** Reverberation time (60 dB, extrapolated from the first 30 dB of the decay) of the channels'
    sum; infinity when the response does not decay that far. */
double decayTimeSeconds (const juce::AudioBuffer<float>&, double sampleRate);

/** True when every sample is finite. */
bool allFinite (const juce::AudioBuffer<float>&);

/** Records a test failure at the first sample where the two buffers differ. */
void expectIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const juce::String& what);
} // namespace novu::test
