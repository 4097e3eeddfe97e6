#pragma once

#include <vl_plugin_core/vl_plugin_core.h>
#include "AboutComponent.h"
#include "MainComponent.h"
#include "NovuLookAndFeel.h"

class NovuAudioProcessor;

/** Novu's editor window: the header (logos and presets bar) on top, the main panel in the middle,
    the footer with its tooltip line at the bottom, and the About box as a hidden overlay over all
    of them. It keeps a share of Novu's look-and-feel, which is the default look while it exists. */
class NovuAudioProcessorEditor : public vl::pluginCore::PluginEditor
{
public:
    static constexpr int minimumWidth = 200;
    static constexpr int minimumHeight = 200;
    static constexpr int maximumWidth = 10000;
    static constexpr int maximumHeight = 10000;
    static constexpr double aspectRatio = 2.3;
    static constexpr float headerProportion = 0.15f;
    static constexpr float footerProportion = 0.08f;

    explicit NovuAudioProcessorEditor (NovuAudioProcessor&);
    ~NovuAudioProcessorEditor() override;

    void paint (juce::Graphics&) override {}
    void resized() override;

    SizeLimits getSizeLimits() const override { return { minimumWidth, minimumHeight, maximumWidth, maximumHeight }; }
    double getAspectRatio() const override { return aspectRatio; }

private:
    SharedNovuLookAndFeel novuLookAndFeel;
    [[maybe_unused]] NovuAudioProcessor& novuProcessor;

public:
    MainComponent mainComponent;
    vl::pluginCore::PluginFooterComponent footer;
    vl::pluginCore::PluginHeaderComponent header;
    AboutComponent aboutComponent;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NovuAudioProcessorEditor)
};
