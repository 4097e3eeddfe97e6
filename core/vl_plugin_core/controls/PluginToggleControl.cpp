/*
 * Binds an owned button to one boolean parameter through the framework's button attachment, and
 * keeps the button's tooltip in step with its toggle state. The constructor sets up the listener,
 * click behaviour and attachment before it picks the first tooltip. The destructor takes them down
 * in reverse order, and each later state change only picks the tooltip again.
 */
namespace vl::pluginCore
{

PluginToggleControl::PluginToggleControl (juce::AudioProcessorValueTreeState& state,
                                          const juce::String& id,
                                          std::unique_ptr<juce::Button> buttonToOwn,
                                          const juce::String& tooltipWhileOff,
                                          const juce::String& tooltipWhileOn)
    : parameterID (id), offTooltip (tooltipWhileOff), onTooltip (tooltipWhileOn), button (std::move (buttonToOwn))
{
    // A null button is the caller's mistake. Release builds still get a plain toggle button, so no
    // member ever dereferences null.
    jassert (button != nullptr);

    if (button == nullptr)
        button = std::make_unique<ComponentIgnoringRightButton<juce::ToggleButton>>();

    button->addListener (this);
    button->setTriggeredOnMouseDown (true);
    // Toggling on click is what changes the toggle state that the attachment passes on to the
    // parameter.
    button->setClickingTogglesState (true);
    addAndMakeVisible (*button);

    // Binds only when the ID names a parameter, and isAttached() reads the attachment's presence.
    if (state.getParameter (parameterID) != nullptr)
        attachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterID, *button);
    else
        button->setEnabled (false);

    updateTooltip();
}

PluginToggleControl::PluginToggleControl (juce::AudioProcessorValueTreeState& state,
                                          const juce::String& id,
                                          const juce::String& buttonText,
                                          const juce::String& tooltipWhileOff,
                                          const juce::String& tooltipWhileOn)
    : PluginToggleControl (state,
                           id,
                           std::make_unique<ComponentIgnoringRightButton<juce::ToggleButton>> (buttonText),
                           tooltipWhileOff,
                           tooltipWhileOn)
{
}

PluginToggleControl::~PluginToggleControl()
{
    // The listener comes off first, then the attachment, which refers to the button, and only then
    // the button itself.
    button->removeListener (this);
    attachment.reset();
    button.reset();
}

void PluginToggleControl::resized()
{
    button->setBounds (getLocalBounds());
}

void PluginToggleControl::buttonStateChanged (juce::Button*)
{
    updateTooltip();
}

void PluginToggleControl::updateTooltip()
{
    button->setTooltip (button->getToggleState() ? onTooltip : offTooltip);
}

} // namespace vl::pluginCore
