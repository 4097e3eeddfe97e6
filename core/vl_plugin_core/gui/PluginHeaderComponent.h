#pragma once

namespace vl::pluginCore
{
/** The bar across the top of the editor: the product's logo at the left, the presets bar in the
    middle and the maker's logo at the right; either logo opens the product's About box. */
class PluginHeaderComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x0c324433
    };

    static constexpr float sideInsetRatio = 0.03f;
    static constexpr float verticalInsetRatio = 0.1f;
    static constexpr float makerLogoWidthRatio = 0.2f;
    static constexpr float presetsOuterSideRatio = 0.2f;
    static constexpr float presetsOuterVerticalRatio = 0.15f;
    static constexpr float presetsInnerSideRatio = 0.23f;
    static constexpr float presetsInnerVerticalRatio = 0.1f;

    static constexpr float iconContrast = 0.8f;
    static constexpr float iconOnContrast = 0.75f;
    static constexpr float iconOverContrast = 0.65f;

    PluginHeaderComponent (PresetsManager&, juce::UndoManager*);

    /** The product's logo; it keeps the colours of the moment until set again. */
    void setLogo (const juce::Path& logoPath);

    std::function<void()> onLogoClicked;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    PresetsBar& getPresetsBar() noexcept { return presetsBar; }
    juce::DrawableButton& getUndoButton() noexcept { return undoButton; }
    juce::DrawableButton& getRedoButton() noexcept { return redoButton; }
    juce::DrawableButton& getMakerLogoButton() noexcept { return makerLogoButton; }
    juce::DrawableButton& getProductLogoButton() noexcept { return productLogoButton; }

private:
    struct IconColours
    {
        juce::Colour off, on, over;
    };

    IconColours getIconColours() const;
    void updateButtonImages();
    void setIcon (juce::DrawableButton&, const juce::Path&, const IconColours&);

    PresetsBar presetsBar;
    // Undo and redo work on the processor's history, but the layout gives them no place: the
    // product shows no undo or redo control.
    juce::DrawableButton undoButton { {}, juce::DrawableButton::ImageFitted };
    juce::DrawableButton redoButton { {}, juce::DrawableButton::ImageFitted };
    juce::DrawableButton makerLogoButton { {}, juce::DrawableButton::ImageFitted };
    juce::DrawableButton productLogoButton { {}, juce::DrawableButton::ImageFitted };
    juce::UndoManager* const undoManager;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginHeaderComponent)
};
} // namespace vl::pluginCore
