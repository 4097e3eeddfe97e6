#pragma once

namespace vl::pluginCore
{
/** Watches the editor's window: tells its listeners when another process comes to the front,
    when the window moves on screen, and whether the window's display has an even integer scale. */
class PluginMoveDetector : private juce::Timer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void pluginMoved (PluginMoveDetector&) = 0;
        virtual void foregroundChanged (PluginMoveDetector&, bool otherProcessInFront) = 0;
        virtual void integerScaleChanged (PluginMoveDetector&, bool evenIntegerScale) = 0;
    };

    static constexpr int timerIntervalMs = 59;

    explicit PluginMoveDetector (juce::Component& editor);
    ~PluginMoveDetector() override;

    /** Tells the new listener the current scale state first, then adds it (once). */
    void addListener (Listener*);

    /** One look at the window, as every tick takes. */
    void checkNow() { timerCallback(); }

    /** Asked at every tick; replaceable for tests. */
    std::function<bool()> isAnotherProcessInFront;

    bool isOwnProcessInFront() const noexcept { return ownProcessInFront; }
    bool isEvenIntegerScale() const noexcept { return evenIntegerScale; }

private:
    void timerCallback() override;

    juce::ListenerList<Listener> listeners;
    juce::Component::SafePointer<juce::Component> editorComponent;
    juce::Component::SafePointer<juce::Component> topLevelComponent;
    juce::Point<float> lastScreenPosition;
    bool ownProcessInFront = false;
    bool evenIntegerScale = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginMoveDetector)
};
} // namespace vl::pluginCore
