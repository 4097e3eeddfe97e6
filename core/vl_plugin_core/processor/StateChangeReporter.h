#pragma once

namespace vl::pluginCore
{

/** Tells a processor's host, and the processor's other listeners, that its state changed in a way
    no parameter shows: the editor's size, the locked parameters, the current preset and its edit
    mark. A host that tracks unsaved changes then marks its project changed (the framework's VST3
    wrapper calls setDirty), and the Standalone application writes the state to its settings.

    Hosts hear at most one report per interval however often changes come: the first at once, the
    rest gathered into one at the end of the interval. A resize drag changes the editor's size for
    every step of the mouse, and each report reaches the host as a call of its own.

    changed() may be called on any thread; the reports are made on the message thread. */
class StateChangeReporter : private juce::Timer,
                            private juce::AsyncUpdater
{
public:
    explicit StateChangeReporter (juce::AudioProcessor&);
    ~StateChangeReporter() override;

    void changed();

    /** The shortest time between two reports. */
    static constexpr int intervalMs = 250;

private:
    void timerCallback() override;
    void handleAsyncUpdate() override;
    void report();

    juce::AudioProcessor& processor;
    bool pending = false;

    JUCE_DECLARE_NON_COPYABLE (StateChangeReporter)
};

} // namespace vl::pluginCore
