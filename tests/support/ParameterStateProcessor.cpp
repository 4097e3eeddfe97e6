/*
 * A processor that does nothing but hold an AudioProcessorValueTreeState bound to its own undo
 * manager. Helpers set parameters in plain units, from the test thread or from a thread of their
 * own, and a mover sweeps one parameter without pause from a background thread until it is
 * destroyed. Values pass through each parameter's own range, so skew and integer steps are
 * respected.
 */
#include "ParameterStateProcessor.h"

#include <thread>

namespace novu::test
{
ParameterStateProcessor::ParameterStateProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout)
    : parameters (*this, &undoManager, "PARAMETERS", std::move (layout))
{
}

juce::AudioProcessorValueTreeState::ParameterLayout ParameterStateProcessor::createControlsLayout()
{
    // A skew of 0.3 gives more of the normalised range to low frequencies; the interval of 1 keeps
    // values to whole hertz.
    const juce::NormalisableRange<float> frequencyRange { 20.0f, 20000.0f, 1.0f, 0.3f };
    const auto hertz = juce::AudioParameterFloatAttributes().withLabel ("Hz");

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gain", 1 }, "Gain",
                                                             juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f,
                                                             juce::AudioParameterFloatAttributes().withLabel ("%")),
                std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "low", 1 }, "Low",
                                                             frequencyRange, 100.0f, hertz),
                std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "high", 1 }, "High",
                                                             frequencyRange, 5000.0f, hertz),
                std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "enabled", 1 }, "Enabled", false),
                std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "interval", 1 }, "Interval", 0, 28, 13));
    return layout;
}

void ParameterStateProcessor::set (const juce::String& parameterID, float value)
{
    auto* parameter = parameters.getParameter (parameterID);
    jassert (parameter != nullptr);
    // convertTo0to1 maps through the parameter's own range: for gain (0 to 1) a value of 0.5 stays
    // 0.5, and for interval (0 to 28) 14 becomes 0.5.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void ParameterStateProcessor::setFromAnotherThread (const juce::String& parameterID, float value)
{
    // join makes the call synchronous, so the value is set when it returns, though the host was
    // notified from the other thread.
    std::thread writer ([this, parameterID, value] { set (parameterID, value); });
    writer.join();
}

ParameterStateProcessor::ParameterMover::ParameterMover (ParameterStateProcessor& processor, const juce::String& parameterID)
{
    auto* parameter = processor.parameters.getParameter (parameterID);
    jassert (parameter != nullptr);

    thread = std::thread ([this, parameter] {
        for (int step = 0; ! stop.load(); ++step)
        {
            // Goes 0, 0.01, ... 1.0, then wraps to 0: 101 normalised values per sweep.
            parameter->setValueNotifyingHost ((float) (step % 101) / 100.0f);
            ++changes;
        }
    });
}

ParameterStateProcessor::ParameterMover::~ParameterMover()
{
    // stop must be set before join, or the loop never ends and the destructor never returns.
    stop = true;
    thread.join();
}

void ParameterStateProcessor::ParameterMover::waitForChanges (int count) const
{
    // Yields in a loop with no time limit until the count is reached.
    while (changes.load() < count)
        std::this_thread::yield();
}

std::unique_ptr<ParameterStateProcessor::ParameterMover> ParameterStateProcessor::keepMovingFromAnotherThread (const juce::String& parameterID)
{
    return std::make_unique<ParameterMover> (*this, parameterID);
}

float ParameterStateProcessor::valueOf (const juce::String& parameterID) const
{
    // Reads the denormalised value the state keeps for the parameter, not its normalised 0 to 1
    // form.
    return parameters.getRawParameterValue (parameterID)->load();
}
} // namespace novu::test
