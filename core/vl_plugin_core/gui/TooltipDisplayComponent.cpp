/*
 * Polls the mouse on a timer and shows the tooltip of the component under it. A tick passes that
 * component to followComponent, which rebuilds the displayed attributed string only when the
 * tooltip or the component changed. Text between emphasis markers gets the highlight font and
 * colour. resized gives both fonts their height from the component's height and rebuilds the
 * string; paint only draws the string already built.
 */
namespace vl::pluginCore
{
TooltipDisplayComponent::TooltipDisplayComponent()
    : isAnotherProcessInFront ([] { return platform::isAnotherProcessInFront(); })
{
    const juce::Font defaultFont;
    setTypefaces (defaultFont, defaultFont.boldened());
    updateOpacity();

    attributedText.setJustification (juce::Justification::centredLeft);
    attributedText.setWordWrap (juce::AttributedString::byWord);
    attributedText.setLineSpacing (0.0f);

    startTimer (timerIntervalMs);
}

TooltipDisplayComponent::~TooltipDisplayComponent()
{
    stopTimer();
}

void TooltipDisplayComponent::setTypefaces (const juce::Font& newTextFont, const juce::Font& newHighlightFont)
{
    if (textFont != newTextFont)
        textFont = newTextFont;

    if (highlightFont != newHighlightFont)
        highlightFont = newHighlightFont;
}

void TooltipDisplayComponent::timerCallback()
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    followComponent (source.isTouch() ? nullptr : source.getComponentUnderMouse());
}

void TooltipDisplayComponent::followComponent (juce::Component* componentUnderMouse)
{
    juce::String tooltip;

    // A tooltip is read only when no other process is in front, the component is a tooltip client
    // and no modal component blocks it; in every other case the tooltip stays empty.
    if (componentUnderMouse != nullptr && ! (isAnotherProcessInFront && isAnotherProcessInFront()))
        if (auto* client = dynamic_cast<juce::TooltipClient*> (componentUnderMouse))
            if (! componentUnderMouse->isCurrentlyBlockedByAnotherModalComponent())
                tooltip = client->getTooltip();

    // Because the component is compared too, moving between two controls that share a tooltip
    // still counts as a change.
    const auto changed = tooltip != lastTooltip || componentUnderMouse != lastComponent;
    lastTooltip = tooltip;
    lastComponent = componentUnderMouse;

    if (! changed)
        return;

    if (tooltip.isNotEmpty())
    {
        displayedText = tooltip;
        rebuildText();
    }
    else if (displayedText.isNotEmpty())
    {
        displayedText.clear();
        rebuildText();
    }
}

void TooltipDisplayComponent::rebuildText()
{
    attributedText.clear();

    if (displayedText.isEmpty())
    {
        // With no tooltip, the idle text is shown in the plain font and the idle colour.
        attributedText.append (idleText, textFont, findColour (idleTextColourId));
    }
    else
    {
        const auto plainColour = findColour (textColourId);
        const auto highlightColour = findColour (highlightColourId);
        // Example: "Set **gain** now" gives a plain "Set ", an emphasised "gain" and a plain "
        // now".
        const auto markerLength = (int) std::strlen (emphasisMarker);

        // Segments alternate plain / emphasised; text after the last marker is always plain,
        // so a marker without a partner emphasises nothing.
        bool emphasised = false;

        for (int start = 0;;)
        {
            const auto marker = displayedText.indexOf (start, emphasisMarker);
            const auto segment = marker < 0 ? displayedText.substring (start)
                                            : displayedText.substring (start, marker);
            const auto isHighlight = emphasised && marker >= 0;

            if (segment.isNotEmpty())
                attributedText.append (segment,
                                       isHighlight ? highlightFont : textFont,
                                       isHighlight ? highlightColour : plainColour);

            if (marker < 0)
                break;

            start = marker + markerLength;
            emphasised = ! emphasised;
        }
    }

    repaint();
}

juce::Rectangle<int> TooltipDisplayComponent::getTextArea() const
{
    const auto margin = juce::jmin (getWidth(), getHeight() / 3);
    return { margin, 0, getWidth() - margin, getHeight() };
}

void TooltipDisplayComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
    attributedText.draw (g, getTextArea().toFloat());
}

void TooltipDisplayComponent::resized()
{
    // Example: a height of 30 gives fonts 15 high. The text is rebuilt because its segments keep
    // the fonts they were appended with.
    const auto fontHeight = (float) getHeight() * fontHeightRatio;
    textFont.setHeight (fontHeight);
    highlightFont.setHeight (fontHeight);
    rebuildText();
}

void TooltipDisplayComponent::colourChanged()
{
    updateOpacity();
}

void TooltipDisplayComponent::updateOpacity()
{
    // The component declares itself opaque only when the background alpha is 255, so a translucent
    // background still lets the parent paint behind it.
    setOpaque (findColour (backgroundColourId).getAlpha() == 255);
}
} // namespace vl::pluginCore
