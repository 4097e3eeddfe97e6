#include "OneBranchProcessor.h"

OneBranchProcessor::OneBranchProcessor()
{
    // The branch tank only diffuses; the recirculation happens in the branch's own loop.
    tank.feedback.setTargetValue (0.0f);
    grains.setWindowSeconds (grainWindowSeconds);
}

OneBranchProcessor::~OneBranchProcessor() = default;

void OneBranchProcessor::prepare (double newSampleRate, int)
{
    const auto rampSteps = (int) std::floor (newSampleRate * feedbackRampSeconds);
    for (auto* control : { &feedback, &shiftMix })
        control->reset (rampSteps); // the value jumps to its target

    const auto rate = (float) newSampleRate;
    if (rate != sampleRate)
    {
        sampleRate = rate;
        constexpr auto twoPi = 6.2831855f;
        attackCoefficient = std::exp ((-twoPi / rate) / (attackMs * 0.001f));
        releaseCoefficient = std::exp ((-twoPi / rate) / (releaseMs * 0.001f));
    }

    envelope = 0.0f;

    const auto lowPassHz = juce::jmin (loopLowPassHz, newSampleRate * loopLowPassMaximumNyquistShare);
    loopLowPass.setCoefficients (juce::IIRCoefficients::makeLowPass (newSampleRate, lowPassHz, loopFilterQ));
    loopHighPass.setCoefficients (juce::IIRCoefficients::makeHighPass (newSampleRate, loopHighPassHz, loopFilterQ));

    tank.prepare (newSampleRate);
    reset();
    grains.prepare (newSampleRate);
}

void OneBranchProcessor::reset()
{
    envelope = 0.0f;
    loopHighPass.reset();
    loopLowPass.reset();
    tank.reset();
    loopState = {};
    grains.reset();
}

void OneBranchProcessor::setWidth (float width)
{
    tank.width.setTargetValue (width);
    grains.setWidth (width);
}

void OneBranchProcessor::process (juce::AudioBuffer<float>& buffer)
{
    // The engine hands over its own stereo branch buffer; anything else is left untouched.
    if (buffer.getNumChannels() < 2 || buffer.getNumSamples() == 0)
        return;

    // The envelope and the loop filters decay towards zero in silence.
    const juce::ScopedNoDenormals noDenormals;
    processLoop (buffer.getWritePointer (0), buffer.getWritePointer (1), buffer.getNumSamples());
}
