/*
 * Times a fade for each hover, press, release and visibility event of one watched component and
 * turns them into a hover level from 0 to 1 for painting. attachTo() registers the animator as
 * mouse listener (nested children included) and component listener; those callbacks call
 * startEvent(), which zeroes that event's elapsed time and starts the timer. Each tick advances
 * every event's elapsed time, repaints, and stops the timer once every event has reached its
 * duration. Hover is held by hoverToken, whose destruction starts the exit fade, so any path that
 * resets it fades out.
 */
namespace vl::pluginCore
{

namespace
{
/** Fraction of a fade done, limited to 1; a fade without length counts as done. */
float fadeProgress (int elapsed, int duration)
{
    // A zero or negative duration counts as finished; otherwise, for example, 80 ms into a 200 ms
    // fade gives 0.4.
    if (duration <= 0)
        return 1.0f;

    return juce::jmin (1.0f, (float) elapsed / (float) duration);
}
} // namespace

ComponentMouseAnimator::~ComponentMouseAnimator()
{
    detachFromWatchedComponent();
    // Releasing the token runs startEvent(mouseExited), which starts the timer again, so the timer
    // must be stopped after this and not before.
    hoverToken.reset();
    stopTimer();
}

void ComponentMouseAnimator::attachTo (juce::Component* componentToWatch)
{
    // Fades of the old component end here, so they do not repaint the new one.
    stopTimer();
    detachFromWatchedComponent();

    watchedComponent = componentToWatch;

    if (componentToWatch != nullptr)
    {
        // True asks for the mouse events of all nested children too, so hovering a child still
        // reaches this animator.
        componentToWatch->addMouseListener (this, true);
        componentToWatch->addComponentListener (this);
    }
}

void ComponentMouseAnimator::detachFromWatchedComponent()
{
    // The SafePointer is null when the watched component has already been deleted, and then there
    // is nothing to unregister.
    if (auto* component = watchedComponent.getComponent())
    {
        component->removeMouseListener (this);
        component->removeComponentListener (this);
    }

    watchedComponent = nullptr;
}

void ComponentMouseAnimator::setEventDuration (int eventKind, int milliseconds)
{
    // Valid kinds run from 0 to numEventKinds - 1; any other value asserts in debug builds and is
    // ignored.
    if (! juce::isPositiveAndBelow (eventKind, (int) numEventKinds))
    {
        jassertfalse;
        return;
    }

    durationMs[(size_t) eventKind] = milliseconds;
    // Setting elapsed time equal to the duration marks the fade as finished, so it adds nothing to
    // the level until startEvent() resets it.
    elapsedMs[(size_t) eventKind] = milliseconds;
}

void ComponentMouseAnimator::startEvent (int eventKind)
{
    // The same event arriving again while it is still current does not restart its fade.
    if (currentEvent == eventKind)
        return;

    elapsedMs[(size_t) eventKind] = 0;
    currentEvent = eventKind;
    startTimer (tickMs);
}

void ComponentMouseAnimator::timerCallback()
{
    // Saturate rather than overflow should a fade be given an absurd length.
    constexpr auto elapsedLimit = std::numeric_limits<int>::max() / 2;

    // Every kind advances, finished or not; the limit keeps the sum from overflowing. At 40 ms per
    // tick, a 200 ms fade is done after 5 ticks.
    for (auto& elapsed : elapsedMs)
        elapsed = juce::jmin (elapsed + tickMs, elapsedLimit);

    bool allFinished = true;

    // Kinds whose duration was never set stay at 0, so they always count as finished.
    for (int kind = numEventKinds - 1; kind >= 0; --kind)
        allFinished = allFinished && elapsedMs[(size_t) kind] >= durationMs[(size_t) kind];

    if (allFinished && currentEvent != idle)
    {
        currentEvent = idle;
        stopTimer();
    }

    // The repaint also runs on the final tick, so the finished state gets drawn.
    repaintComponent();
}

void ComponentMouseAnimator::repaintComponent()
{
    if (auto* component = watchedComponent.getComponent())
        component->repaint();
}

void ComponentMouseAnimator::mouseEnter (const juce::MouseEvent&)
{
    // Moving back onto the component from a child keeps the existing token, so no second enter
    // fade starts.
    if (hoverToken != nullptr)
        return;

    hoverToken = std::make_unique<HoverToken> (*this);
    startEvent (mouseEntered);
}

void ComponentMouseAnimator::mouseExit (const juce::MouseEvent&)
{
    // Moving from the component onto one of its children (its value box, say) keeps the hover.
    if (auto* component = watchedComponent.getComponent())
        if (component->isMouseOverOrDragging (true))
            return;

    // Destroying the token starts the exit fade; when no token exists, nothing happens.
    hoverToken.reset();
}

void ComponentMouseAnimator::mouseDown (const juce::MouseEvent&)
{
    startEvent (mousePressed);
}

void ComponentMouseAnimator::mouseUp (const juce::MouseEvent&)
{
    startEvent (mouseReleased);
}

void ComponentMouseAnimator::componentVisibilityChanged (juce::Component& component)
{
    if (component.isVisible())
        startEvent (becameVisible);
}

float ComponentMouseAnimator::getHoverLevel (const juce::Component& component, float defaultLevel)
{
    // Only components that derive from GenericComponentAnimator carry an animator.
    const auto* owner = dynamic_cast<const GenericComponentAnimator*> (&component);

    if (owner == nullptr)
        return defaultLevel;

    if (! component.isEnabled())
        return 0.0f;

    return owner->animator.getHoverLevel();
}

float ComponentMouseAnimator::getHoverLevel() const
{
    // While a fade runs, a partly finished enter fade gives its fraction; otherwise a partly
    // finished exit fade gives one minus its fraction, so 120 ms into a 200 ms exit gives 0.4.
    if (currentEvent != idle)
    {
        const auto entered = fadeProgress (elapsedMs[mouseEntered], durationMs[mouseEntered]);

        if (entered < 1.0f)
            return entered;

        const auto exited = fadeProgress (elapsedMs[mouseExited], durationMs[mouseExited]);

        if (exited < 1.0f)
            return 1.0f - exited;
    }

    // Press, release and visibility fades do not change the level; it comes from whether the
    // pointer is over the component.
    return hoverToken != nullptr ? 1.0f : 0.0f;
}

} // namespace vl::pluginCore
