#pragma once

namespace vl::pluginCore
{

/** Follows the mouse over one component (enter, exit, press, release) and its becoming visible,
    and times a fade of a fixed length for each of these events. A look-and-feel reads the
    resulting hover level to fade highlights in and out; the animator repaints the component on
    every tick while a fade runs and stops its timer when all fades are done.

    Message thread only.
*/
class ComponentMouseAnimator : public juce::Timer,
                               public juce::MouseListener,
                               public juce::ComponentListener
{
public:
    /** The events that start a fade; idle means no fade is running. */
    enum EventKind
    {
        idle = 0,
        mouseEntered,
        mouseExited,
        mousePressed,
        mouseReleased,
        becameVisible,
        numEventKinds
    };

    static constexpr int defaultTickMs = 40;

    ComponentMouseAnimator() = default;

    /** Removes the animator's mouse and component registrations from the watched component, so
        that the component's own teardown never calls into a destroyed animator. */
    ~ComponentMouseAnimator() override;

    /** Stops any fade, leaves the previously watched component and follows this one (its nested
        children's mouse events included). Null only detaches. */
    void attachTo (juce::Component* componentToWatch);

    /** Sets the fade length of an event kind. The event then counts as finished until it next
        happens. */
    void setEventDuration (int eventKind, int milliseconds);

    /** The hover level 0 to 1 of a component's animator: defaultLevel for a component without
        an animator, 0 for a disabled one. */
    static float getHoverLevel (const juce::Component& component, float defaultLevel);

    /** The hover level 0 to 1 of this animator. */
    float getHoverLevel() const;

    /** The event whose fade is in progress, or idle. */
    int getCurrentEvent() const noexcept { return currentEvent; }

    /** True while the pointer is over the watched component or one of its children. */
    bool isHovered() const noexcept { return hoverToken != nullptr; }

    juce::Component* getWatchedComponent() const noexcept { return watchedComponent.getComponent(); }

    void timerCallback() override;

    /** Repaints the whole watched component when it still exists. */
    virtual void repaintComponent();

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    void componentVisibilityChanged (juce::Component&) override;

private:
    /** Present while the pointer is over the watched component; letting it go, on any path,
        starts the exit fade. */
    struct HoverToken
    {
        explicit HoverToken (ComponentMouseAnimator& ownerToNotify) : owner (ownerToNotify) {}
        ~HoverToken() { owner.startEvent (mouseExited); }

        ComponentMouseAnimator& owner;
    };

    void startEvent (int eventKind);
    void detachFromWatchedComponent();

    juce::Component::SafePointer<juce::Component> watchedComponent;
    int tickMs = defaultTickMs;
    std::array<int, numEventKinds> elapsedMs {};
    std::array<int, numEventKinds> durationMs {};
    int currentEvent = idle;
    std::unique_ptr<HoverToken> hoverToken;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComponentMouseAnimator)
};

} // namespace vl::pluginCore
