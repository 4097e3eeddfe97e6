#pragma once

namespace vl::pluginCore
{

/** The core library's look for every product editor: the framework's dark scheme with the
    embedded typefaces, default colours for the core components, the label rules, the button and
    menu fonts and a thin caret.

    It never installs itself: a DefaultLookAndFeelHolder does that for the first share. As the
    framework's default it also draws the framework's own dialogs and alerts, whose buttons ask
    for a width that fits their text before they have any width. An alert's text fields stand out
    from the alert, and the first of them has the keyboard focus when the alert opens.
*/
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();
    ~LookAndFeel() override;

    //==============================================================================
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    int getTextButtonWidthToFitText (juce::TextButton&, int buttonHeight) override;
    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;
    juce::Font getPopupMenuFont() override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;
    juce::BorderSize<int> getLabelBorderSize (juce::Label&) override;
    void drawAlertBox (juce::Graphics&, juce::AlertWindow&, const juce::Rectangle<int>& textArea, juce::TextLayout&) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    //==============================================================================
    /** The font getTextButtonFont gives the button at the given width instead of its own. */
    juce::Font getTextButtonFontForWidth (juce::TextButton&, int buttonWidth, int buttonHeight) const;

    /** The font of the button's text once the button is wide enough for it. A width that fits the
        text is measured in this font: the button's current width says nothing about the width it
        needs, and the framework's dialogs ask before their buttons have any width at all. */
    juce::Font getUnsqueezedTextButtonFont (juce::TextButton&, int buttonHeight) const;

    //==============================================================================
    /** A caret of a chosen width; the framework's caret is always 2 pixels wide. */
    class MyCaretComponent : public juce::CaretComponent
    {
    public:
        MyCaretComponent (juce::Component* keyFocusOwner, int caretWidthToUse);
        ~MyCaretComponent() override; // the private blink timer stops with its base

        void setCaretPosition (const juce::Rectangle<int>& characterArea) override;

        int caretWidth;
    };

    //==============================================================================
    static constexpr int initialEditorSize = 100;

    // Written by the editor base after every resize; subclasses scale sizes by them.
    int editorHeight = initialEditorSize;
    int editorWidth = initialEditorSize;

    juce::SharedResourcePointer<EmbeddedFonts> embeddedFonts;

    juce::Font regularFont;
    juce::Font semiBoldFont;
    juce::Font boldFont;
    juce::Font monoFont;
    juce::Font defaultFont;
    juce::Font plainFont;
    juce::Font emphasisedFont;

private:
    AlertFieldFocus alertFieldFocus { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

/** The font height at which text fits a width: the given height when the text already fits,
    otherwise that height scaled down by the shortfall (truncated). */
int getFontHeightToFit (const juce::Font& font, int maximumWidth, int height, const juce::String& text);

/** True for the slider styles that run up and down. */
bool isVerticalSliderStyle (juce::Slider::SliderStyle style);

/** The alert the component is a field of: one of the alert's text editors the user types into (the
    framework also writes longer text into an alert with read-only editors). Null for any other
    component. */
juce::AlertWindow* getAlertOfField (const juce::Component& component);

} // namespace vl::pluginCore
