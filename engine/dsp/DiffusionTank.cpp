#include "DiffusionTank.h"

#include <cmath>

namespace
{
// Non-finite input would stay in the feedback loop and the filter states for good.
inline float finiteOrSilence (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
} // namespace

DiffusionTank::DiffusionTank() = default;

void DiffusionTank::prepare (double newSampleRate)
{
    feedbackState[0] = feedbackState[1] = 0.0f;
    sampleRate = (float) newSampleRate;

    diffuser.prepare ((double) sampleRate);

    const auto rampSteps = (int) ((double) sampleRate * rampSeconds);
    for (auto* control : { &modDepth, &modRate, &feedback, &size, &width, &diffusion, &highCut, &lowCut })
        control->reset (rampSteps);

    updateFilters (true);
    updateSizeAndFeedback (true);

    reset();
}

void DiffusionTank::reset() noexcept
{
    diffuser.clear();

    // The held sample would otherwise re-excite the emptied diffuser: a click with a whole tail.
    feedbackState[0] = feedbackState[1] = 0.0f;

    for (auto* filter : { &lowPassLeft, &lowPassRight, &highPassLeft, &highPassRight })
        filter->reset();
}

float DiffusionTank::safeCutFrequency (float hz) const noexcept
{
    const auto highest = maxCutFraction * sampleRate;
    return (float) juce::jlimit (minCutFrequency, juce::jmax (minCutFrequency, highest), (double) hz);
}

void DiffusionTank::updateFilters (bool forced) noexcept
{
    if (sampleRate <= 0.0f)
        return;

    if (forced || highCut.isSmoothing())
    {
        const auto c = juce::IIRCoefficients::makeLowPass (sampleRate, safeCutFrequency (highCut.getNextValue()));
        lowPassLeft.setCoefficients (c);
        lowPassRight.setCoefficients (c);
    }

    if (forced || lowCut.isSmoothing())
    {
        const auto c = juce::IIRCoefficients::makeHighPass (sampleRate, safeCutFrequency (lowCut.getNextValue()));
        highPassLeft.setCoefficients (c);
        highPassRight.setCoefficients (c);
    }
}

void DiffusionTank::updateSizeAndFeedback (bool forced) noexcept
{
    if (! (forced || feedback.isSmoothing() || size.isSmoothing()))
        return;

    const auto e = (1.0f - minSize) * size.getNextValue() + minSize;
    if (e != diffuser.getSize())
        diffuser.setSize (juce::jlimit (0.0f, 1.0f, e));

    feedbackValue = feedback.getNextValue();
}

void DiffusionTank::updateDiffusion (float e) noexcept
{
    blendDiffusion = e;

    if (e != diffuser.getDiffusion())
        diffuser.setDiffusion (juce::jlimit (0.0f, 1.0f, e));

    // Blend (k × short + long) / (k + 1) with k = 1 - e: at full diffusion the long path alone,
    // at none the mean of both.
    const auto k = 1.0f - e;
    shortWeight = k / (k + 1.0f);
    longWeight = 1.0f / (k + 1.0f);
}

void DiffusionTank::processSample (float& left, float& right) noexcept
{
    // The updates run out of line, only while their ramps move.
    if (highCut.isSmoothing() || lowCut.isSmoothing())
        updateFilters (false);

    if (feedback.isSmoothing() || size.isSmoothing())
        updateSizeAndFeedback (false);

    auto a = finiteOrSilence (left) + feedbackValue * feedbackState[1];
    auto b = finiteOrSilence (right) + feedbackValue * feedbackState[0];

    const auto e = diffusion.getNextValue();
    if (e != blendDiffusion)
        updateDiffusion (e);

    const auto r = modRate.getNextValue();
    if (r != lastModRate)
    {
        lastModRate = r;
        diffuser.setModRate (r);
    }

    diffuser.setModDepth (modDepth.getNextValue());

    float shortA, shortB;
    diffuser.process (a, b, shortA, shortB);

    const auto uL = lowPassLeft.processSample (highPassLeft.processSample (a));
    const auto uR = lowPassRight.processSample (highPassRight.processSample (b));
    feedbackState[0] = uL;
    feedbackState[1] = uR;

    const auto oL = shortWeight * shortA + longWeight * uL;
    const auto oR = shortWeight * shortB + longWeight * uR;

    const auto crossMix = 1.0f - width.getNextValue();
    left = oL + crossMix * oR;
    right = oR + crossMix * oL;
}

void DiffusionTank::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    for (int n = 0, numSamples = buffer.getNumSamples(); n < numSamples; ++n)
        processSample (left[n], right[n]);
}
