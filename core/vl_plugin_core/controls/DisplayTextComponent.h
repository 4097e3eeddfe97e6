#pragma once

namespace vl::pluginCore
{

/** A read-only, word-wrapped text display on a rounded background. The owner writes and styles
    the text through textEditor. */
class DisplayTextComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0cbdef31,
        textColourId = 0x0cbdef32
    };

    static constexpr float fontHeight = 12.0f;
    static constexpr float cornerSize = 2.0f;

    DisplayTextComponent();
    ~DisplayTextComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    juce::TextEditor textEditor;

private:
    /** The component's own colour, else its look-and-feel's; a look-and-feel that does not know
        the colour gives the text editor's matching one. */
    juce::Colour findOwnColour (int colourId, int textEditorColourId) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DisplayTextComponent)
};

} // namespace vl::pluginCore
