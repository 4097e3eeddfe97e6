#pragma once

namespace vl::pluginCore
{
/** The footer's tooltip line: shows the tooltip of whatever control is under the mouse, with
    the words between pairs of "**" emphasised. */
class TooltipDisplayComponent : public juce::Component,
                                private juce::Timer
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0c32aada,
        textColourId = 0x0c32aadb,
        highlightColourId = 0x0c32aadc,
        idleTextColourId = 0x0c32aadd
    };

    static constexpr int timerIntervalMs = 40;
    static constexpr float fontHeightRatio = 0.5f;
    static constexpr const char* emphasisMarker = "**";

    TooltipDisplayComponent();
    ~TooltipDisplayComponent() override;

    /** Replaces the plain and the emphasised font; the next layout gives them their height. */
    void setTypefaces (const juce::Font& newTextFont, const juce::Font& newHighlightFont);

    /** What one tick does with the component under the mouse (none for a touch contact). */
    void followComponent (juce::Component* componentUnderMouse);

    /** Asked at every tick while a component is under the mouse; replaceable for tests. */
    std::function<bool()> isAnotherProcessInFront;

    const juce::String& getDisplayedText() const noexcept { return displayedText; }
    const juce::AttributedString& getAttributedText() const noexcept { return attributedText; }
    const juce::Font& getTextFont() const noexcept { return textFont; }
    const juce::Font& getHighlightFont() const noexcept { return highlightFont; }

    /** Where the text is drawn: a left margin of a third of the height. */
    juce::Rectangle<int> getTextArea() const;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

private:
    void timerCallback() override;
    void rebuildText();
    void updateOpacity();

    juce::String displayedText;
    juce::String idleText;
    juce::Font textFont;
    juce::Font highlightFont;
    const juce::Component* lastComponent = nullptr; // compared only, never dereferenced
    juce::String lastTooltip;
    juce::AttributedString attributedText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TooltipDisplayComponent)
};
} // namespace vl::pluginCore
