#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <thread>

#include "MessageLoop.h"

namespace novu::test
{
/** A processor that does nothing but hold a parameter state with an undo manager, for testing
    the controls that attach to parameters. */
class ParameterStateProcessor : public juce::AudioProcessor
{
public:
    explicit ParameterStateProcessor (juce::AudioProcessorValueTreeState::ParameterLayout layout);

    /** "gain" (0 to 1, "%"), "low" and "high" (20 to 20000 "Hz", skewed, 100 and 5000),
        "enabled" (bool, off) and "interval" (int 0 to 28, 13). */
    static juce::AudioProcessorValueTreeState::ParameterLayout createControlsLayout();

    /** Sets a parameter to a denormalised value, notifying the host, from the calling thread. */
    void set (const juce::String& parameterID, float value);

    /** Sets a parameter from a thread of its own and waits for that thread to finish. */
    void setFromAnotherThread (const juce::String& parameterID, float value);

    /** Moves a parameter back and forth across its range from a thread of its own, as automation
        does, until the returned object is destroyed. */
    class ParameterMover
    {
    public:
        ParameterMover (ParameterStateProcessor&, const juce::String& parameterID);
        ~ParameterMover();

        /** Waits until the thread has changed the parameter at least this many times. */
        void waitForChanges (int count) const;

    private:
        std::atomic<bool> stop { false };
        std::atomic<int> changes { 0 };
        std::thread thread;
    };

    std::unique_ptr<ParameterMover> keepMovingFromAnotherThread (const juce::String& parameterID);

    /** The denormalised value of a parameter. */
    float valueOf (const juce::String& parameterID) const;

    const juce::String getName() const override { return "ParameterStateProcessor"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;
};
} // namespace novu::test
