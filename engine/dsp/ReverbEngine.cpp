#include "ReverbEngine.h"

#include "OneFreqShiftBranchProcessor.h"
#include "OnePitchBranchProcessor.h"

#include <new>

ReverbEngine::ReverbEngine()
{
    // Fixed seeds for the grain start lags: every instance renders the same input alike.
    auto pitch1 = std::make_unique<OnePitchBranchProcessor>();
    auto pitch2 = std::make_unique<OnePitchBranchProcessor>();
    auto freqShift = std::make_unique<OneFreqShiftBranchProcessor>();
    pitch1->setRandomSeed (firstBranchSeed + pitchBranch1);
    pitch2->setRandomSeed (firstBranchSeed + pitchBranch2);
    freqShift->setRandomSeed (firstBranchSeed + freqShiftBranch);

    branches[pitchBranch1] = std::move (pitch1);
    branches[pitchBranch2] = std::move (pitch2);
    branches[freqShiftBranch] = std::move (freqShift);

    for (size_t k = 0; k < branches.size(); ++k)
    {
        branches[k]->tank.modRate.setTargetValue (branchTankModRate);
        branches[k]->tank.setRandomSeeds (branchTankSeeds[k]);
    }
}

void ReverbEngine::prepare (double newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;
    blockSize = juce::jmax (1, blockSize);

    branchBuffer.setSize (numChannels, blockSize, false, false, true);
    tankOutput.setSize (numChannels, blockSize, false, false, true);

    for (auto& line : preDelayLines)
        line.prepare (sampleRate);

    for (auto& gain : branchGains)
        gain.reset (sampleRate, (double) branchGainRampSeconds);

    chorus.prepare (sampleRate, blockSize);
    tank.prepare (sampleRate);

    for (auto& branch : branches)
        branch->prepare (sampleRate, blockSize);

    reset();
}

void ReverbEngine::reset()
{
    chorus.reset();
    tank.reset();

    for (auto& branch : branches)
        branch->reset();

    for (auto& line : preDelayLines)
        line.clear();

    branchBuffer.clear();
    tankOutput.clear();
}

void ReverbEngine::setPreDelay (float delaySamples) noexcept
{
    if (delaySamples > (float) getPreDelayCapacity() && delaySamples <= (float) largestPreDelayCapacity)
    {
        // The only allocation on the audio thread: a synced pre-delay beyond four seconds. Both
        // lines are allocated before either is replaced, so they always keep the same length.
        try
        {
            const auto capacity = (int) delaySamples + 1;
            auto left = PreDelayLine::makeStorage (capacity);
            auto right = PreDelayLine::makeStorage (capacity);
            preDelayLines[0].adoptStorage (std::move (left));
            preDelayLines[1].adoptStorage (std::move (right));
        }
        catch (const std::bad_alloc&)
        {
        }
    }

    for (auto& line : preDelayLines)
        line.setDelayTarget (delaySamples);
}

void ReverbEngine::setFeedback (float feedback) noexcept
{
    if (frozen)
        return;

    unfrozenFeedback = tankFeedbackScale * feedback;
    tank.feedback.setTargetValue (unfrozenFeedback);
    branchFeedback = feedback;

    for (auto& branch : branches)
        branch->feedback.setTargetValue (feedback);
}

void ReverbEngine::setFrozen (bool shouldFreeze) noexcept
{
    if (shouldFreeze == frozen)
        return;

    frozen = shouldFreeze;
    tank.feedback.setTargetValue (frozen ? frozenTankFeedback : unfrozenFeedback);
}

void ReverbEngine::process (juce::AudioBuffer<float>& buffer) noexcept
{
    jassert (buffer.getNumChannels() >= numChannels);
    const auto numSamples = buffer.getNumSamples();

    if (numSamples <= 0 || buffer.getNumChannels() < numChannels)
        return;

    // The first two channels, without copying; further channels are not touched.
    juce::AudioBuffer<float> stereo (buffer.getArrayOfWritePointers(), numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        preDelayLines[(size_t) c].process (stereo.getWritePointer (c), numSamples);

    // The pre-delay lines keep recording while frozen, so the input resumes from them when
    // freeze is switched off.
    if (frozen)
        stereo.clear();

    auto* left = stereo.getWritePointer (0);
    auto* right = stereo.getWritePointer (1);

    for (int n = 0; n < numSamples; ++n)
        chorus.processSample (left[n], right[n]);

    tank.process (stereo);

    runBranches (stereo, numSamples);
}

void ReverbEngine::runBranches (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    tankOutput.makeCopyOf (buffer, true);
    buffer.clear();

    for (size_t k = 0; k < branches.size(); ++k)
    {
        // Every branch works in place, so each gets its own copy of the tank output.
        branchBuffer.makeCopyOf (tankOutput, true);
        branches[k]->process (branchBuffer);
        branchGains[k].applyGain (branchBuffer, numSamples);

        if (branchBuffer.hasBeenCleared())
            continue;

        for (int c = numChannels; --c >= 0;)
            buffer.addFrom (c, 0, branchBuffer, c, 0, numSamples);
    }
}
