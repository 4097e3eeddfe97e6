#pragma once

namespace vl::pluginCore
{
/** The panel that shows the change log of a newer version over the whole editor, with a button
    to the product page. Its owner shows and hides it. */
class UpdateChangeLogComponent : public juce::Component
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x00c89320
    };

    static constexpr juce::uint32 dimmingColour = 0x66000000;
    static constexpr float marginRatio = 0.08f;
    static constexpr float rowHeightRatio = 0.12f;
    static constexpr float cornerSizeRatio = 0.02f;
    static constexpr float textHeightRatio = 0.5f;
    static constexpr float displayDarkening = 0.1f;
    static constexpr float displayTextContrast = 0.8f;

    UpdateChangeLogComponent();
    ~UpdateChangeLogComponent() override;

    void setProductPageUrl (const juce::String&);
    void setChangeLogText (const juce::String&);

    std::function<void()> onProceed;
    std::function<void()> onClose;

    /** The visible box within the panel, and its corner size. */
    juce::Rectangle<int> getBoxArea() const;
    int getCornerSize() const;

    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    juce::Label& getTitleLabel() noexcept { return titleLabel; }
    juce::TextButton& getProceedButton() noexcept { return proceedButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    DisplayTextComponent& getChangeLogDisplay() noexcept { return changeLogDisplay; }

private:
    const juce::Rectangle<float> boxBounds { 0.15f, 0.15f, 0.7f, 0.7f };
    juce::Label titleLabel;
    juce::TextButton proceedButton;
    juce::TextButton closeButton;
    DisplayTextComponent changeLogDisplay;
    juce::URL productPageUrl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateChangeLogComponent)
};
} // namespace vl::pluginCore
