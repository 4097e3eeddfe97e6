#include "DiffusionTank.h"

#include <cmath>

namespace
{
using Lanes = AllPassFilter::Lanes;

// Non-finite input would stay in the feedback loop and the filter states for good. x - x is 0
// exactly for finite x and NaN otherwise.
inline Lanes finiteOrSilence (Lanes x) noexcept
{
    return simd::keepWhere (x, x - x == Lanes());
}

inline Lanes swapChannels (Lanes x) noexcept
{
    return Lanes::shuffle<1, 0, 3, 2> (x, x);
}
} // namespace

DiffusionTank::DiffusionTank() = default;

void DiffusionTank::prepare (double newSampleRate)
{
    loop.feedback = Lanes();
    sampleRate = (float) newSampleRate;

    diffuser.prepare ((double) sampleRate);

    const auto rampSteps = (int) ((double) sampleRate * rampSeconds);
    for (auto* control : { &modDepth, &modRate, &feedback, &size, &width, &diffusion, &highCut, &lowCut })
        control->reset (rampSteps);

    updateFilters (true);
    updateSizeAndFeedback (true);

    // The ramps stand at their targets now: the rest of the controls take them once.
    controlsRampOnChange = rampSteps > 0;
    updateMovingControls();

    reset();
}

void DiffusionTank::reset() noexcept
{
    diffuser.clear();

    // The held sample would otherwise re-excite the emptied diffuser: a click with a whole tail.
    loop.feedback = Lanes();

    loop.lowPass.reset();
    loop.highPass.reset();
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
        loop.lowPass.setCoefficients (c);
    }

    if (forced || lowCut.isSmoothing())
    {
        const auto c = juce::IIRCoefficients::makeHighPass (sampleRate, safeCutFrequency (lowCut.getNextValue()));
        loop.highPass.setCoefficients (c);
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
    feedbackGains = broadcast (feedbackValue);
}

void DiffusionTank::updateDiffusion (float e) noexcept
{
    blendDiffusion = e;

    if (e != diffuser.getDiffusion())
        diffuser.setDiffusion (juce::jlimit (0.0f, 1.0f, e));

    // Blend (k × short + long) / (k + 1) with k = 1 - e: at full diffusion the long path alone,
    // at none the mean of both.
    const auto k = 1.0f - e;
    shortWeights = broadcast (k / (k + 1.0f));
    longWeights = broadcast (1.0f / (k + 1.0f));
}

bool DiffusionTank::controlsMayMove() const noexcept
{
    return ! controlsRampOnChange
        || highCut.isSmoothing() || lowCut.isSmoothing() || feedback.isSmoothing() || size.isSmoothing()
        || diffusion.isSmoothing() || modRate.isSmoothing() || modDepth.isSmoothing() || width.isSmoothing();
}

void DiffusionTank::updateMovingControls() noexcept
{
    if (highCut.isSmoothing() || lowCut.isSmoothing())
        updateFilters (false);

    if (feedback.isSmoothing() || size.isSmoothing())
        updateSizeAndFeedback (false);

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

    crossMixes = broadcast (1.0f - width.getNextValue());
}

forcedinline Lanes DiffusionTank::step (Lanes in, LoopState& state) noexcept
{
    // The branches' tanks run without feedback: skipping the term there also frees the next
    // sample from waiting on this one's filters.
    auto a = finiteOrSilence (in);
    if (feedbackValue != 0.0f)
        a += feedbackGains * swapChannels (state.feedback);

    const auto paths = diffuser.process (a);

    const auto u = state.lowPass.processSample (state.highPass.processSample (paths.longPath));
    state.feedback = u;

    const auto o = shortWeights * paths.shortPath + longWeights * u;
    return o + crossMixes * swapChannels (o);
}

void DiffusionTank::processSample (float& left, float& right) noexcept
{
    if (controlsMayMove())
        updateMovingControls();

    const auto out = step (Lanes { left, right, 0.0f, 0.0f }, loop);
    left = out.get<0>();
    right = out.get<1>();
}

void DiffusionTank::process (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    auto* left = buffer.getWritePointer (0);
    auto* right = buffer.getWritePointer (1);

    // Nothing but the tank itself moves the controls during the block.
    auto controlsMoving = controlsMayMove();
    auto state = loop;

    for (int n = 0, numSamples = buffer.getNumSamples(); n < numSamples; ++n)
    {
        if (controlsMoving)
        {
            // Of the loop, the updates only touch the filters' coefficients.
            updateMovingControls();
            state.lowPass.copyCoefficientsFrom (loop.lowPass);
            state.highPass.copyCoefficientsFrom (loop.highPass);
            controlsMoving = controlsMayMove();
        }

        const auto out = step (Lanes { left[n], right[n], 0.0f, 0.0f }, state);
        left[n] = out.get<0>();
        right[n] = out.get<1>();
    }

    loop = state;
}
