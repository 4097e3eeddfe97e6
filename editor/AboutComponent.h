#pragma once

#include <vl_plugin_core/vl_plugin_core.h>

/** Novu's About box: the product name, the version text and a link to the maker's site, laid
    over the whole editor. Any click closes it; a click on the link text first opens the site. */
class AboutComponent : public juce::Component
{
public:
    static constexpr juce::uint32 initialBackgroundArgb = 0xff111111;
    static constexpr float secondaryTextContrast = 0.75f;

    explicit AboutComponent (vl::pluginCore::PluginProcessor&);
    ~AboutComponent() override;

    /** The address the link opens: the maker's home page. */
    static juce::URL getMakerHomePage();

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;
    void mouseDown (const juce::MouseEvent&) override;

    /** Replaceable for tests: opens an address in the system's browser. */
    std::function<void (const juce::URL&)> openInBrowser = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };

    juce::Colour getBackgroundColour() const noexcept { return backgroundColour; }

private:
    void applyColours();

    vl::pluginCore::PluginProcessor& processor;
    juce::Colour backgroundColour { initialBackgroundArgb };

public:
    juce::Label titleLabel;
    juce::Label versionLabel;
    // Kept for the rights notice; the layout gives these two no area.
    juce::Label rightsLabel;
    juce::Label allRightsReservedLabel;
    juce::Label linkLabel;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutComponent)
};
