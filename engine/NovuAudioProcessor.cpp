/*
 * Turns the parameter state into reverb-engine control targets once per audio block, and mixes the
 * dry signal back under smoothed gains. The constructor looks up each parameter once and keeps
 * pointers to the guarded values. prepareAudio must run before processAudio, since it prepares the
 * engine, sizes the dry buffer and starts the gain ramps. Each block limits the input, fills the
 * second channel from a mono input, resets the engine on transport jumps, updates the synced or
 * free pre-delay, sets all targets, then processes and mixes. The last two transport times and
 * tempos, the largest block size seen and the pre-delay timing carry over between blocks.
 */
#include "NovuAudioProcessor.h"

#include "NovuAudioProcessorEditor.h"
#include "NovuPresetFolders.h"
#include "ParameterIDs.h"
#include "Parameters.h"

#include <cmath>

namespace
{
constexpr const char* makerSite = "https://www.velmor-audio.example";
constexpr int productYear = 2020;

/** "Pre-Delay Note" value v selects note division 31 - v: 0 is "1/64", 18 is "1/1". */
constexpr int noteDivisionIndexBase = 31;

// Parameters given in percent are multiplied by this to give 0 to 1 amounts, e.g. 80 becomes 0.8.
constexpr float percent = 0.01f;
/** "Size" at 100 % reaches 90 % of the tanks' longest delays. */
constexpr float sizeScale = 0.9f;
/** How far the branch tanks' delays drift, per unit of diffusion. */
constexpr float branchModDepthPerDiffusion = 0.02f;
/** "Mod" sets the chorus rate control from 0.01 (at 0 %) to 0.31 (at 100 %). */
constexpr float chorusRateAtNoMod = 0.01f;
// Per percent of Mod: 50 % gives 0.01 + 0.003 × 50 = 0.16.
constexpr float chorusRatePerModPercent = 0.003f;

/** The framework parameter that holds a value, inside the guard that the host and the editor see. */
template <typename ParameterType>
const ParameterType* findParameter (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    // Gives nullptr when the ID is missing or the guard wraps another type. The pointers kept in
    // the constructor are read every block without checks, so every ID must exist with the
    // matching type.
    if (auto* guard = dynamic_cast<vl::pluginCore::FiniteValueParameter<ParameterType>*> (state.getParameter (id)))
        return &guard->getGuardedParameter();

    return nullptr;
}
} // namespace

//==============================================================================
NovuAudioProcessor::NovuAudioProcessor (const juce::PluginHostType& host)
    : vl::pluginCore::PluginProcessor (createParameterLayout(), createPresetFolders()),
      hostType (host)
{
    // Looked up once here, so the audio thread reads values without searching the state by ID on
    // each block.
    predelayFreeTime = findParameter<juce::AudioParameterFloat> (parameters, ParameterIDs::predelayFreeTime);
    predelayNoteTime = findParameter<juce::AudioParameterInt> (parameters, ParameterIDs::predelayNoteTime);
    predelaySyncOption = findParameter<juce::AudioParameterBool> (parameters, ParameterIDs::predelaySyncOption);
    feedback = findParameter<juce::AudioParameterFloat> (parameters, ParameterIDs::feedback);
    size = findParameter<juce::AudioParameterFloat> (parameters, ParameterIDs::size);
    diffusion = findParameter<juce::AudioParameterFloat> (parameters, ParameterIDs::diffusion);
    freeze = findParameter<juce::AudioParameterBool> (parameters, ParameterIDs::freeze);
    lowCut = findParameter<juce::AudioParameterFloat> (parameters, ParameterIDs::lowCut);
    hiCut = findParameter<juce::AudioParameterFloat> (parameters, ParameterIDs::hiCut);
    pitchNote1 = findParameter<juce::AudioParameterInt> (parameters, ParameterIDs::pitchNote1);
    pitchShift1Gain = findParameter<juce::AudioParameterFloat> (parameters, ParameterIDs::pitchShift1Gain);
    pitchShift1Reverse = findParameter<juce::AudioParameterBool> (parameters, ParameterIDs::pitchShift1Reverse);
    pitchNote2 = findParameter<juce::AudioParameterInt> (parameters, ParameterIDs::pitchNote2);
    pitchShift2Gain = findParameter<juce::AudioParameterFloat> (parameters, ParameterIDs::pitchShift2Gain);
    pitchShift2Reverse = findParameter<juce::AudioParameterBool> (parameters, ParameterIDs::pitchShift2Reverse);
    freqShiftGain = findParameter<juce::AudioParameterFloat> (parameters, ParameterIDs::freqShiftGain);
    freqShiftFreq = findParameter<juce::AudioParameterFloat> (parameters, ParameterIDs::freqShiftFreq);
    freqShiftReverse = findParameter<juce::AudioParameterBool> (parameters, ParameterIDs::freqShiftReverse);
    width = findParameter<juce::AudioParameterFloat> (parameters, ParameterIDs::width);
    mod = findParameter<juce::AudioParameterFloat> (parameters, ParameterIDs::mod);
    dry = findParameter<juce::AudioParameterFloat> (parameters, ParameterIDs::dry);
    wet = findParameter<juce::AudioParameterFloat> (parameters, ParameterIDs::wet);
    dryEnabled = findParameter<juce::AudioParameterBool> (parameters, ParameterIDs::dryEnabled);
    wetEnabled = findParameter<juce::AudioParameterBool> (parameters, ParameterIDs::wetEnabled);

    // The interface stays English whatever the system language.
    localisedStrings.setLanguage ("en");
}

NovuAudioProcessor::~NovuAudioProcessor() = default;

const juce::String NovuAudioProcessor::getName() const { return vl::pluginCore::identity::pluginName; }

// Reported as infinite, so the host keeps processing after the input stops.
double NovuAudioProcessor::getTailLengthSeconds() const { return std::numeric_limits<double>::infinity(); }

bool NovuAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // The engine works on exactly two channels: a stereo output, fed by a mono or stereo input
    // (a mono input is copied to both channels).
    const auto in = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

// Resets only the engine. Transport history, pre-delay timing and gain ramps keep their values.
void NovuAudioProcessor::reset() { engine.reset(); }

juce::String NovuAudioProcessor::getUpdateUrl() const { return juce::String (makerSite) + "/releaseNotes/novu"; }

juce::String NovuAudioProcessor::getProductPageUrl() const { return juce::String (makerSite) + "/product/novu"; }

int NovuAudioProcessor::getBypassDelaySamples (const juce::dsp::ProcessSpec&) { return 0; }

int NovuAudioProcessor::getProductYear() const { return productYear; }

juce::String NovuAudioProcessor::getVersionText() const
{
    juce::String text;
    // Built as "v", the version, " - " and the wrapper type's description, with " Beta" appended
    // for beta builds.
    text << "v" << getVersionString() << " - " << juce::AudioProcessor::getWrapperTypeDescription (wrapperType);

    if (isBetaVersion())
        text << " Beta";

    return text;
}

vl::pluginCore::PluginEditor* NovuAudioProcessor::createPluginEditor() { return new NovuAudioProcessorEditor (*this); }

vl::pluginCore::PluginProcessor* createPluginProcessor()
{
    // Built with the default host argument, so the host is detected from the running application.
    return new NovuAudioProcessor();
}

float NovuAudioProcessor::levelToGain (float levelDb, bool enabled) const noexcept
{
    // A disabled level gives exact silence. Otherwise dB becomes linear gain, with -60 dB or below
    // giving 0, e.g. -6 dB gives about 0.5.
    return enabled ? juce::Decibels::decibelsToGain (levelDb, levelFloorDb) : 0.0f;
}

void NovuAudioProcessor::prepareAudio (double newSampleRate, int maximumBlockSize)
{
    // Kept for updatePreDelay, which turns the pre-delay in seconds into samples.
    sampleRate = newSampleRate;
    engine.prepare (sampleRate, maximumBlockSize);
    largestBlockSize = maximumBlockSize;

    // Seeds the pre-delay timing from the host position when one is already reported, so a synced
    // pre-delay is right from the first block.
    if (auto* hostPlayHead = getPlayHead())
        if (const auto position = hostPlayHead->getPosition())
            preDelayTiming.takeHostTiming (*position);

    // At least one sample, so a block size of zero still yields a valid buffer. The last argument
    // lets a smaller size reuse the existing memory.
    dryBuffer.setSize (ReverbEngine::numChannels, juce::jmax (1, maximumBlockSize), false, false, true);

    // Both gains start at the current levels with no ramp, so the first block does not fade in.
    // The enable flags are ignored here and take effect from the first block's targets.
    dryGain.reset (sampleRate, levelRampSeconds);
    dryGain.setCurrentAndTargetValue (levelToGain (dry->get(), true));
    wetGain.reset (sampleRate, levelRampSeconds);
    wetGain.setCurrentAndTargetValue (levelToGain (wet->get(), true));
}

//==============================================================================
void NovuAudioProcessor::processAudio (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();
    const auto numSamples = buffer.getNumSamples();

    // The engine needs two channels; the supported layouts always give them.
    if (numInputs < 1 || numOutputs < 1 || buffer.getNumChannels() < ReverbEngine::numChannels)
    {
        // Without two channels the engine cannot run, so the block is silenced.
        buffer.clear();
        return;
    }

    // A buffer flagged as cleared is already silent, so copying and limiting are skipped.
    if (numSamples > 0 && ! buffer.hasBeenCleared())
    {
        // Copies channel 0 into each output channel that has no input: with a mono input, channel
        // 1 receives channel 0.
        for (int channel = numInputs; channel < numOutputs; ++channel)
            buffer.copyFrom (channel, 0, buffer, 0, 0, numSamples);

        limitInput (buffer);
    }

    // A block larger than the prepared size widens the threshold that followTransport uses to
    // detect jumps.
    largestBlockSize = juce::jmax (largestBlockSize, numSamples);

    juce::Optional<juce::AudioPlayHead::PositionInfo> position;

    if (auto* hostPlayHead = getPlayHead())
        position = hostPlayHead->getPosition();

    followTransport (position);
    updatePreDelay (position);
    updateEngineTargets();

    // Takes the limited input before the engine overwrites buffer with the wet signal.
    dryBuffer.makeCopyOf (buffer, true);
    engine.process (buffer);

    // Targets are set every block. Each change is spread over levelRampSeconds, e.g. 441 samples
    // at 44.1 kHz.
    dryGain.setTargetValue (levelToGain (dry->get(), dryEnabled->get()));
    wetGain.setTargetValue (levelToGain (wet->get(), wetEnabled->get()));
    dryGain.applyGain (dryBuffer, numSamples);
    wetGain.applyGain (buffer, numSamples);

    // Sums the scaled dry copy into the wet buffer, channel by channel.
    for (int channel = 0; channel < dryBuffer.getNumChannels(); ++channel)
        buffer.addFrom (channel, 0, dryBuffer, channel, 0, numSamples);

    if (! buffer.hasBeenCleared())
        buffer.applyGain (outputGain);
}

void NovuAudioProcessor::limitInput (juce::AudioBuffer<float>& buffer) noexcept
{
    // NaN, infinities and absurd levels would stay in the feedback loops for good (or overflow
    // them); real audio never comes near the limit, so only broken input is changed.
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);

        for (int n = 0; n < buffer.getNumSamples(); ++n)
        {
            const auto x = samples[n];
            // Clamps to ±largestInputLevel, e.g. 250 or +infinity becomes 100. NaN fails both
            // comparisons and passes through unchanged here.
            const auto limited = x < -largestInputLevel ? -largestInputLevel : (x > largestInputLevel ? largestInputLevel : x);
            // x == x is false only for NaN, which becomes 0.
            samples[n] = x == x ? limited : 0.0f;
        }
    }
}

void NovuAudioProcessor::followTransport (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position)
{
    // History moves only while the transport plays and reports a sample position. When the
    // transport is stopped, the last times stay as they were.
    if (! position.hasValue() || ! position->getIsPlaying())
        return;

    const auto time = position->getTimeInSamples();

    if (! time.hasValue())
        return;

    // Only after two playing blocks does the difference measure a real block-to-block step. The
    // first playing block compares against 0.
    previousTimeInSamples = lastTimeInSamples;
    lastTimeInSamples = *time;

    if (const auto bpm = position->getBpm())
    {
        previousBpm = lastBpm;
        lastBpm = *bpm;
    }

    // A block-to-block step of more than two blocks is a relocation, except a loop's way back.
    const auto step = lastTimeInSamples - previousTimeInSamples;
    // Example: with a largest block of 512 the limit is 1024. A forward step of 1025 counts as a
    // jump; a backward step of 5000 counts only when the host is not looping.
    const auto limit = 2 * (juce::int64) largestBlockSize;
    const auto jumped = step > limit || (step < -limit && ! position->getIsLooping());

    // For that one host a jump resets the engine only when the tempo stayed the same. For every
    // other host, any jump resets it.
    if (! jumped)
        return;

    // Live reports a relocation along with every tempo change; those must not cut the tails.
    if (! hostType.isAbletonLive() || lastBpm == previousBpm)
        engine.reset();
}

void NovuAudioProcessor::updatePreDelay (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position)
{
    const auto sync = predelaySyncOption->get();

    // On a switch to synced, the timing is recomputed once. A switch to free just falls through to
    // the free time below.
    if (sync != preDelayTiming.synced)
    {
        preDelayTiming.synced = sync;

        if (sync)
            preDelayTiming.update (true, {});
    }

    int numerator = 0, denominator = 0;
    // Note value v selects division index 31 - v, e.g. 18 gives index 13, which is 1/1, and
    // getNoteDivision fills in the fraction.
    getNoteDivision (noteDivisionIndexBase - predelayNoteTime->get(), numerator, denominator);

    // Recomputed only when the note fraction changes, not on every block.
    if (preDelayTiming.synced
        && (numerator != preDelayTiming.noteNumerator || denominator != preDelayTiming.noteDenominator))
    {
        preDelayTiming.noteNumerator = numerator;
        preDelayTiming.noteDenominator = denominator;
        preDelayTiming.update (true, {});
    }

    if (! preDelayTiming.synced)
    {
        preDelayTiming.seconds = (float) (predelayFreeTime->get() * 0.001); // from milliseconds
    }

    // Each block that has a host position refreshes the timing, e.g. after a tempo change.
    if (position.hasValue())
        preDelayTiming.update (false, *position);

    // Rounded to whole samples, e.g. 0.25 s at 48 kHz gives 12000.
    engine.setPreDelay ((float) std::round ((double) preDelayTiming.seconds * sampleRate));
}

void NovuAudioProcessor::updateEngineTargets()
{
    engine.setFeedback (feedback->get() * percent);

    const auto diffusionAmount = diffusion->get() * percent;
    // Size 100 % gives 0.9 and 50 % gives 0.45.
    const auto sizeAmount = size->get() * percent * sizeScale;
    const auto lowCutHz = lowCut->get();
    const auto highCutHz = hiCut->get();

    engine.tank.diffusion.setTargetValue (diffusionAmount);
    engine.tank.size.setTargetValue (sizeAmount);
    engine.tank.lowCut.setTargetValue (lowCutHz);
    engine.tank.highCut.setTargetValue (highCutHz);

    for (int k = 0; k < ReverbEngine::numBranches; ++k)
    {
        auto& branchTank = engine.getBranch (k).tank;
        branchTank.diffusion.setTargetValue (diffusionAmount);
        // Branch modulation grows with diffusion: 50 % diffusion gives depth 0.01.
        branchTank.modDepth.setTargetValue (diffusionAmount * branchModDepthPerDiffusion);
        branchTank.size.setTargetValue (sizeAmount);
        branchTank.lowCut.setTargetValue (lowCutHz);
        branchTank.highCut.setTargetValue (highCutHz);
    }

    // The interval index, 0 to 28, becomes semitones through getIntervalSemitones before it
    // reaches the branch.
    engine.getBranch (ReverbEngine::pitchBranch1).setShift (getIntervalSemitones (pitchNote1->get()), pitchShift1Reverse->get());
    engine.getBranch (ReverbEngine::pitchBranch2).setShift (getIntervalSemitones (pitchNote2->get()), pitchShift2Reverse->get());

    engine.setFrozen (freeze->get());

    engine.setBranchGain (ReverbEngine::pitchBranch1, pitchShift1Gain->get() * percent);
    engine.setBranchGain (ReverbEngine::pitchBranch2, pitchShift2Gain->get() * percent);
    engine.setBranchGain (ReverbEngine::freqShiftBranch, freqShiftGain->get() * percent);

    // The frequency-shift branch receives the frequency parameter's value unconverted, not
    // semitones.
    engine.getBranch (ReverbEngine::freqShiftBranch).setShift (freqShiftFreq->get(), freqShiftReverse->get());

    const auto modAmount = mod->get();
    // The clamp keeps the rate within 0 to 1. Across the Mod range the sum stays between 0.01 and
    // 0.31.
    engine.chorus.rate.setTargetValue (juce::jlimit (0.0f, 1.0f, chorusRateAtNoMod + chorusRatePerModPercent * modAmount));
    engine.chorus.depth.setTargetValue (modAmount * percent);

    // One width value drives the chorus, the main tank and every branch alike.
    const auto stereoWidth = width->get() * percent;
    engine.chorus.width.setTargetValue (stereoWidth);
    engine.tank.width.setTargetValue (stereoWidth);

    for (int k = 0; k < ReverbEngine::numBranches; ++k)
        engine.getBranch (k).setWidth (stereoWidth);
}
