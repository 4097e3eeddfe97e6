#pragma once

namespace vl::pluginCore
{

/** True when the display showing the component has a scale above 1 that is an even whole number
    (2, 4, ...). */
bool isEvenIntegerScale (const juce::Component&);
bool isEvenIntegerScale (double displayScale);

/** True when both Ctrl and Alt are held. */
bool isCtrlAltDown (const juce::ModifierKeys&);
bool isCtrlAltDown (const juce::MouseEvent&);

} // namespace vl::pluginCore
