/*
 * Shows read-only, word-wrapped text in an editor inset by one pixel inside a rounded rectangle
 * painted in the same background colour. colourChanged() copies this component's colours onto the
 * editor, so calling setColour() on the component restyles the text.
 */
namespace vl::pluginCore
{

DisplayTextComponent::DisplayTextComponent()
    : textEditor (juce::String(), 0)
{
    addAndMakeVisible (textEditor);
    textEditor.setReadOnly (true);
    textEditor.setMultiLine (true, true);
    textEditor.setFont (juce::Font ("arial", "Regular", fontHeight));
    textEditor.setCaretVisible (false);
    textEditor.setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    // This runs once here so the editor has its colours before any setColour() call triggers it.
    colourChanged();
    setOpaque (false);
}

DisplayTextComponent::~DisplayTextComponent() = default;

juce::Colour DisplayTextComponent::findOwnColour (int colourId, int textEditorColourId) const
{
    // When neither the component nor its look-and-feel defines the ID, the editor's matching
    // colour from the look-and-feel is used.
    if (isColourSpecified (colourId) || getLookAndFeel().isColourSpecified (colourId))
        return findColour (colourId, false);

    return getLookAndFeel().findColour (textEditorColourId);
}

void DisplayTextComponent::colourChanged()
{
    textEditor.setColour (juce::TextEditor::backgroundColourId,
                          findOwnColour (backgroundColourId, juce::TextEditor::backgroundColourId));
    textEditor.setColour (juce::TextEditor::textColourId, findOwnColour (textColourId, juce::TextEditor::textColourId));
}

void DisplayTextComponent::resized()
{
    // The one-pixel inset shows the rounded background around the editor; jmax keeps the size at
    // zero or above when the component is narrower than 2 px.
    textEditor.setBounds (1, 1, juce::jmax (0, getWidth() - 2), juce::jmax (0, getHeight() - 2));
}

void DisplayTextComponent::paint (juce::Graphics& g)
{
    g.setColour (findOwnColour (backgroundColourId, juce::TextEditor::backgroundColourId));
    // The half-pixel offset and one-pixel reduction keep the rounded edge inside the component's
    // bounds.
    g.fillRoundedRectangle (0.5f, 0.5f,
                            juce::jmax (0.0f, (float) getWidth() - 1.0f),
                            juce::jmax (0.0f, (float) getHeight() - 1.0f),
                            cornerSize);
}

} // namespace vl::pluginCore
