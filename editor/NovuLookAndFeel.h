#pragma once

#include <vl_plugin_core/vl_plugin_core.h>

class PitchNoteSlider;

/** Novu's look: a dark grey surface with one light-blue accent, soft shadows under every control,
    and popup menus in the same palette.

    One instance serves the whole process through SharedNovuLookAndFeel, which makes it the
    framework's default while an editor is open.
*/
class NovuLookAndFeel : public vl::pluginCore::LookAndFeel
{
public:
    NovuLookAndFeel();

    //==============================================================================
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    int getTextButtonWidthToFitText (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawDrawableButton (juce::Graphics&, juce::DrawableButton&,
                             bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::CaretComponent* createCaretComponent (juce::Component* keyFocusOwner) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    int getPopupMenuBorderSize() override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    void drawCornerResizer (juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;
    void drawResizableFrame (juce::Graphics&, int w, int h, const juce::BorderSize<int>&) override;

    //==============================================================================
    /** The drop-shadow offset for a control in its current mouse state: pressed controls sit on
        their shadow, hovered ones lift off it. */
    juce::Point<int> getShadowOffset (const juce::Component&) const;

    /** True when the component, or else its parent, is marked as a slider drawn as a button. */
    static bool isButtonSlider (const juce::Component&);

    /** Maps the origin to the point at radius r above the centre, rotated by the angle about the
        centre: x then runs clockwise along the circle and y towards the centre. */
    static juce::AffineTransform getCapTransform (float angle, float centreX, float centreY, float radius);

    static juce::Path getReverseIconPath();
    static juce::Path getFreezeIconPath();
    static juce::Path getProductLogoPath();

    //==============================================================================
    /** Every slider's value box. Over a knob it hands the mouse on to the knob, so dragging or
        wheeling the value text turns it; over a pitch-interval knob a plain click opens the
        interval menu. */
    class SliderLabelComp : public juce::Label
    {
    public:
        SliderLabelComp();

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    protected:
        juce::TextEditor* createEditorComponent() override;

    private:
        juce::Slider* getRotarySlider() const;
        void showIntervalMenu (PitchNoteSlider&);
    };

    //==============================================================================
    const juce::Colour baseColour;
    const juce::Colour accentColour;

private:
    struct RotaryColours;
    RotaryColours getRotaryColours (juce::Slider&) const;
    void drawKnob (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                   float rotaryStartAngle, float rotaryEndAngle, juce::Slider&, const RotaryColours&) const;
    static void drawArcEnd (juce::Graphics&, const juce::AffineTransform& capTransform, float thickness,
                            bool fullSquare, bool beforeTheArc);
    void drawButtonSlider (juce::Graphics&, int x, int y, int width, int height, juce::Slider&, const RotaryColours&) const;

    void drawDropShadow (juce::Graphics&, const juce::Path&, float alpha, int radius, const juce::Component&) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NovuLookAndFeel)
};

/** A share of the process-wide NovuLookAndFeel. */
using SharedNovuLookAndFeel = juce::SharedResourcePointer<vl::pluginCore::DefaultLookAndFeelHolder<NovuLookAndFeel>>;
