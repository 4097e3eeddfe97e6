#pragma once

namespace vl::pluginCore
{

/** A component of class T that is deaf to presses, releases and double-clicks made with the right
    button or with Ctrl and Alt held together, so that those gestures never move a control.

    Constructed with T's own constructor arguments and used wherever a T would be.
*/
template <class T>
class ComponentIgnoringRightButton : public T
{
public:
    using T::T;

    /** True for the clicks this filter drops. */
    static bool isIgnoredClick (const juce::MouseEvent& event) noexcept
    {
        const auto& mods = event.mods;
        return mods.isRightButtonDown() || (mods.isCtrlDown() && mods.isAltDown());
    }

    void mouseDown (const juce::MouseEvent& event) override
    {
        if (! isIgnoredClick (event))
            T::mouseDown (event);
    }

    void mouseUp (const juce::MouseEvent& event) override
    {
        if (! isIgnoredClick (event))
            T::mouseUp (event);
    }

    void mouseDoubleClick (const juce::MouseEvent& event) override
    {
        if (! isIgnoredClick (event))
            T::mouseDoubleClick (event);
    }
};

} // namespace vl::pluginCore
