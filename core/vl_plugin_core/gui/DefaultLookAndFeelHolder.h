#pragma once

namespace vl::pluginCore
{

/** Keeps one look-and-feel of a type per process and makes it the framework's default while it
    exists.

    Use it through juce::SharedResourcePointer, whose spin-locked share count makes the first
    share create and install the look-and-feel, and the last one uninstall and delete it.
    Editors of several plug-in instances may open and close at the same time; only the count
    needs guarding, all drawing stays on the message thread.
*/
template <typename LookAndFeelType>
class DefaultLookAndFeelHolder
{
public:
    DefaultLookAndFeelHolder()
        : lookAndFeel (std::make_unique<LookAndFeelType>())
    {
        juce::LookAndFeel::setDefaultLookAndFeel (lookAndFeel.get());
    }

    ~DefaultLookAndFeelHolder()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        lookAndFeel.reset();
    }

    LookAndFeelType& get() const noexcept { return *lookAndFeel; }

private:
    std::unique_ptr<LookAndFeelType> lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE (DefaultLookAndFeelHolder)
};

/** A share of the process-wide core look-and-feel. */
using SharedCoreLookAndFeel = juce::SharedResourcePointer<DefaultLookAndFeelHolder<LookAndFeel>>;

} // namespace vl::pluginCore
