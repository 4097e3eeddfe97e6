/*
 * Small queries about display scale and modifier keys, used by interface code.
 */
namespace vl::pluginCore
{

bool isEvenIntegerScale (const juce::Component& component)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (component.getScreenBounds());

    // A component on no known display counts as not even.
    if (display == nullptr)
        return false;

    return isEvenIntegerScale (display->scale);
}

bool isEvenIntegerScale (double displayScale)
{
    // 2.0 and 4.0 pass; 1.0, 1.5 and 3.0 fail.
    return displayScale > 1.0 && std::fmod (displayScale, 2.0) == 0.0;
}

bool isCtrlAltDown (const juce::ModifierKeys& modifiers)
{
    return modifiers.isCtrlDown() && modifiers.isAltDown();
}

bool isCtrlAltDown (const juce::MouseEvent& event)
{
    return isCtrlAltDown (event.mods);
}

} // namespace vl::pluginCore
