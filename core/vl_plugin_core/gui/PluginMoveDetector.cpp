/*
 * Polls the foreground state and the editor's window on a timer and tells the listeners about each
 * change. While another process is in front, a tick does nothing else. Otherwise it looks for a
 * move of the top-level window on screen, and after each move it checks whether the editor's scale
 * is an even integer. The editor and its top-level window are held through safe pointers, so once
 * they are deleted a tick ends quietly.
 */
namespace vl::pluginCore
{
PluginMoveDetector::PluginMoveDetector (juce::Component& editor)
    : isAnotherProcessInFront ([] { return platform::isAnotherProcessInFront(); }),
      editorComponent (&editor)
{
    // A first look during construction records the foreground state and the window position before
    // any listener is added.
    timerCallback();
    startTimer (timerIntervalMs);
}

PluginMoveDetector::~PluginMoveDetector()
{
    stopTimer();
}

void PluginMoveDetector::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;

    // A new listener hears the current scale state at once, so it does not wait for the next move
    // to learn it.
    listener->integerScaleChanged (*this, evenIntegerScale);
    listeners.add (listener);
}

void PluginMoveDetector::timerCallback()
{
    const auto inFront = ! (isAnotherProcessInFront && isAnotherProcessInFront());

    if (inFront != ownProcessInFront)
    {
        ownProcessInFront = inFront;
        listeners.call ([this] (Listener& l) { l.foregroundChanged (*this, ! ownProcessInFront); });
    }

    if (! ownProcessInFront)
        return;

    // The top-level component is looked up only once, once the editor has one, and is then kept.
    if (topLevelComponent == nullptr)
        if (auto* editor = editorComponent.getComponent())
            topLevelComponent = editor->getTopLevelComponent();

    auto* topLevel = topLevelComponent.getComponent();

    if (topLevel == nullptr)
        return;

    auto* peer = topLevel->getPeer();

    if (peer == nullptr)
        return;

    const auto screenPosition = peer->localToGlobal (juce::Point<float>());

    if (screenPosition == lastScreenPosition)
        return;

    lastScreenPosition = screenPosition;
    listeners.call ([this] (Listener& l) { l.pluginMoved (*this); });

    // The scale is checked only after a move, so a scale change without a move is not reported.
    if (auto* editor = editorComponent.getComponent())
    {
        const auto scaleIsEvenInteger = vl::pluginCore::isEvenIntegerScale (*editor);

        if (scaleIsEvenInteger != evenIntegerScale)
        {
            evenIntegerScale = scaleIsEvenInteger;
            listeners.call ([this] (Listener& l) { l.integerScaleChanged (*this, evenIntegerScale); });
        }
    }
}
} // namespace vl::pluginCore
