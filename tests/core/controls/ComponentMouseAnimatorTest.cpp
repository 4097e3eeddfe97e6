/*
 * Tests ComponentMouseAnimator's fades. Each mouse event (enter, exit, press, release, becoming
 * visible) starts a fade that the timer advances tick by tick, repainting on every tick, until the
 * timer stops and the current event returns to idle. The tests call timerCallback by hand instead
 * of waiting. With every fade set to 160 ms they expect four ticks per fade, so the hover level
 * moves in quarters. Further tests cover the static hover level of any component, moving the
 * animator to another component, destroying it inside its own component, and hover surviving a
 * move onto a child.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

#include "support/SyntheticMouse.h"

using vl::pluginCore::AnimatedComponent;
using vl::pluginCore::ComponentMouseAnimator;

namespace
{
// One length for every kind of event, so each fade is expected to take four ticks whatever started
// it.
constexpr int fadeMs = 160;

/** An animator that counts its repaints instead of painting. */
struct CountingAnimator : ComponentMouseAnimator
{
    void repaintComponent() override { ++repaints; }
    int repaints = 0;
};

void giveEveryEventTheSameFade (ComponentMouseAnimator& animator)
{
    // The loop covers each kind from mouseEntered to becameVisible, so those two must stay the
    // first and last of one consecutive run of values.
    for (int kind = ComponentMouseAnimator::mouseEntered; kind <= ComponentMouseAnimator::becameVisible; ++kind)
        animator.setEventDuration (kind, fadeMs);
}

/** Runs the timer until it stops; returns the number of ticks and the hover level after each. */
std::vector<float> runFadeToEnd (ComponentMouseAnimator& animator)
{
    std::vector<float> levels;

    // The 100-tick cap ends the loop if the timer never stops, so a fade that never ends fails the
    // checks instead of hanging the run.
    while (animator.isTimerRunning() && levels.size() < 100)
    {
        animator.timerCallback();
        levels.push_back (animator.getHoverLevel());
    }

    return levels;
}

juce::MouseEvent plainEvent (juce::Component& component)
{
    return novu::test::makeMouseEvent (component, { 5.0f, 5.0f }, {});
}

/** An animator watching a plain component, every fade 160 ms long. */
struct ComponentMouseAnimatorFades : ::testing::Test
{
    ComponentMouseAnimatorFades()
    {
        animator.attachTo (&component);
        giveEveryEventTheSameFade (animator);
    }

    juce::Component component;
    CountingAnimator animator;
};
} // namespace

TEST_F (ComponentMouseAnimatorFades, StartsIdleWithNoHover)
{
    EXPECT_EQ (animator.getCurrentEvent(), ComponentMouseAnimator::idle);
    EXPECT_FALSE (animator.isTimerRunning());
    EXPECT_EQ (animator.getHoverLevel(), 0.0f);
}

TEST_F (ComponentMouseAnimatorFades, EnterFadeLastsFourTicksAndRepaintsOnEach)
{
    animator.mouseEnter (plainEvent (component));
    EXPECT_EQ (animator.getCurrentEvent(), ComponentMouseAnimator::mouseEntered);
    // Entering sets the event at once, but the level stays 0 until the first tick.
    EXPECT_EQ (animator.getHoverLevel(), 0.0f);

    const auto levels = runFadeToEnd (animator);

    EXPECT_EQ (levels, (std::vector<float> { 0.25f, 0.5f, 0.75f, 1.0f }));
    EXPECT_EQ (animator.repaints, 4);
    EXPECT_EQ (animator.getCurrentEvent(), ComponentMouseAnimator::idle);
    // The enter fade has finished and the event is idle, yet the component still counts as
    // hovered.
    EXPECT_TRUE (animator.isHovered());
}

TEST_F (ComponentMouseAnimatorFades, ExitFadeRunsDownToZero)
{
    animator.mouseEnter (plainEvent (component));
    runFadeToEnd (animator);
    animator.mouseExit (plainEvent (component));

    EXPECT_FALSE (animator.isHovered());
    EXPECT_EQ (animator.getCurrentEvent(), ComponentMouseAnimator::mouseExited);
    // The exit fade runs the same quarters downward, starting from the full level the enter fade
    // reached.
    EXPECT_EQ (runFadeToEnd (animator), (std::vector<float> { 0.75f, 0.5f, 0.25f, 0.0f }));
}

TEST (ComponentMouseAnimator, TimerStopsOnTheFourthTickAfterTheLastEvent)
{
    struct Case
    {
        const char* name;
        // A capture-less lambda converts to this function pointer; each one plays its own sequence
        // of events.
        void (*events) (ComponentMouseAnimator&, juce::Component&);
    };

    const Case cases[] = {
        { "press", [] (ComponentMouseAnimator& a, juce::Component& c) { a.mouseDown (plainEvent (c)); } },
        { "release", [] (ComponentMouseAnimator& a, juce::Component& c) { a.mouseUp (plainEvent (c)); } },
        { "enter then press two ticks later",
          [] (ComponentMouseAnimator& a, juce::Component& c) {
              a.mouseEnter (plainEvent (c));
              a.timerCallback();
              // Two ticks into the enter fade, the press starts a fade of its own, so the four
              // ticks counted afterwards belong to the press.
              a.timerCallback();
              a.mouseDown (plainEvent (c));
          } },
        { "becoming visible",
          [] (ComponentMouseAnimator&, juce::Component& c) {
              c.setVisible (false);
              // Hiding and then showing the watched component fires becameVisible with no direct
              // call on the animator.
              c.setVisible (true);
          } },
    };

    for (const auto& c : cases)
    {
        juce::Component component;
        CountingAnimator animator;
        animator.attachTo (&component);
        giveEveryEventTheSameFade (animator);

        c.events (animator, component);
        // Repaints are counted from here, because the events themselves may already have caused
        // some.
        const auto repaintsBefore = animator.repaints;

        EXPECT_EQ (runFadeToEnd (animator).size(), 4u) << c.name;
        EXPECT_EQ (animator.repaints - repaintsBefore, 4) << c.name;
        EXPECT_EQ (animator.getCurrentEvent(), ComponentMouseAnimator::idle) << c.name;
    }
}

TEST_F (ComponentMouseAnimatorFades, RepeatedEventDoesNotRestartItsFade)
{
    animator.mouseDown (plainEvent (component));
    animator.timerCallback();
    animator.timerCallback();
    // A second press two ticks in leaves the running fade as it is, so only its remaining two
    // ticks run.
    animator.mouseDown (plainEvent (component));

    EXPECT_EQ (runFadeToEnd (animator).size(), 2u);
}

TEST (ComponentMouseAnimator, HoverLevelOfComponents)
{
    juce::Component plain;
    // A component that is not an AnimatedComponent gets the fallback it was given, here 0.7.
    EXPECT_EQ (ComponentMouseAnimator::getHoverLevel (plain, 0.7f), 0.7f);

    AnimatedComponent<juce::Slider> slider;
    slider.animator.attachTo (&slider);
    giveEveryEventTheSameFade (slider.animator);
    slider.animator.mouseEnter (plainEvent (slider));
    slider.animator.timerCallback();
    slider.animator.timerCallback();

    // Two of the four ticks of the enter fade give 0.5, which replaces the fallback.
    EXPECT_EQ (ComponentMouseAnimator::getHoverLevel (slider, 0.7f), 0.5f);

    slider.setEnabled (false);
    // A disabled component reports zero even though its animator is mid-fade.
    EXPECT_EQ (ComponentMouseAnimator::getHoverLevel (slider, 0.7f), 0.0f);
}

TEST (ComponentMouseAnimator, AttachingElsewhereLeavesTheOldComponent)
{
    juce::Component first, second;
    ComponentMouseAnimator animator;
    animator.attachTo (&first);
    giveEveryEventTheSameFade (animator);
    animator.attachTo (&second);

    // After the move, the first component's visibility change no longer reaches the animator.
    first.setVisible (true);
    EXPECT_EQ (animator.getCurrentEvent(), ComponentMouseAnimator::idle);

    second.setVisible (true);
    EXPECT_EQ (animator.getCurrentEvent(), ComponentMouseAnimator::becameVisible);
    EXPECT_EQ (animator.getWatchedComponent(), &second);
}

TEST (ComponentMouseAnimator, AnimatorInsideItsOwnComponentIsTornDownSafely)
{
    // The animator lives in a base of the slider it watches and goes before the slider's own
    // teardown, which must then find no registration of it.
    auto slider = std::make_unique<AnimatedComponent<juce::Slider>>();
    slider->animator.attachTo (slider.get());
    giveEveryEventTheSameFade (slider->animator);
    slider->setVisible (true);
    slider->animator.mouseEnter (plainEvent (*slider));

    // The timer is still running when the slider is destroyed, so the teardown happens in the
    // middle of a fade.
    EXPECT_TRUE (slider->animator.isTimerRunning());
    slider.reset();
}

TEST (ComponentMouseAnimator, MovingOntoAChildKeepsTheHover)
{
    // A real peer is needed to route the moves, so the test skips without one.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";

    // Real pointer moves through a window, as the framework routes them.
    juce::Component window;
    AnimatedComponent<juce::Slider> slider;
    juce::Label valueBox;
    window.setBounds (0, 0, 300, 300);
    slider.setBounds (50, 50, 200, 200);
    valueBox.setBounds (50, 50, 100, 100);
    slider.addAndMakeVisible (valueBox);
    window.addAndMakeVisible (slider);
    slider.animator.attachTo (&slider);
    giveEveryEventTheSameFade (slider.animator);
    window.addToDesktop (0);
    window.setVisible (true);

    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // The mutable lambda keeps its own clock: each move is stamped 10 ms after the previous one,
    // starting from 1010.
    auto moveTo = [peer, time = juce::int64 (1000)] (float x, float y) mutable {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { x, y }, {},
                                juce::MouseInputSource::defaultPressure,
                                juce::MouseInputSource::defaultOrientation, time += 10);
    };

    moveTo (10.0f, 10.0f);
    moveTo (60.0f, 60.0f); // onto the slider
    EXPECT_TRUE (slider.animator.isHovered());
    EXPECT_EQ (slider.animator.getCurrentEvent(), ComponentMouseAnimator::mouseEntered);
    // Finishing the enter fade makes any later event other than idle a sign that the next move
    // started something new.
    runFadeToEnd (slider.animator);

    moveTo (120.0f, 120.0f); // onto its value box
    EXPECT_TRUE (slider.animator.isHovered());
    // Passing onto the child value box starts neither an exit nor an enter fade.
    EXPECT_EQ (slider.animator.getCurrentEvent(), ComponentMouseAnimator::idle);

    moveTo (10.0f, 10.0f); // off both
    EXPECT_FALSE (slider.animator.isHovered());
    EXPECT_EQ (slider.animator.getCurrentEvent(), ComponentMouseAnimator::mouseExited);

    // Taken off the desktop before the window and its children go out of scope.
    window.removeFromDesktop();
}
