#pragma once

namespace vl::pluginCore
{

/** A button bound to a boolean parameter. It switches on mouse-down, and its tooltip follows its
    state: the on-text while on, the off-text while off. An ID that names no parameter leaves the
    button disabled and bound to nothing; isAttached() tells its owner, which is where a wrong ID
    is a mistake. */
class PluginToggleControl : public juce::Component,
                            private juce::Button::Listener
{
public:
    /** Takes ownership of the button. */
    PluginToggleControl (juce::AudioProcessorValueTreeState& state,
                         const juce::String& parameterID,
                         std::unique_ptr<juce::Button> button,
                         const juce::String& offTooltip,
                         const juce::String& onTooltip);

    /** Makes a toggle button with this text, deaf to right-button and Ctrl+Alt clicks. */
    PluginToggleControl (juce::AudioProcessorValueTreeState& state,
                         const juce::String& parameterID,
                         const juce::String& buttonText,
                         const juce::String& offTooltip,
                         const juce::String& onTooltip);

    ~PluginToggleControl() override;

    juce::Button& getButton() const noexcept { return *button; }
    bool isAttached() const noexcept { return attachment != nullptr; }
    const juce::String& getParameterID() const noexcept { return parameterID; }

    void resized() override;

private:
    void buttonClicked (juce::Button*) override {}
    void buttonStateChanged (juce::Button*) override;
    void updateTooltip();

    const juce::String parameterID, offTooltip, onTooltip;
    std::unique_ptr<juce::Button> button;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginToggleControl)
};

} // namespace vl::pluginCore
