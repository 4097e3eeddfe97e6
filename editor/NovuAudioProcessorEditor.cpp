/*
 * Assembles the editor window from the header, the main panel, the footer and a hidden About
 * overlay, and on each resize stacks the first three as full-width bands from top to bottom. The
 * header's logo click is what reveals the About overlay.
 */
#include "NovuAudioProcessorEditor.h"
#include "NovuAudioProcessor.h"

NovuAudioProcessorEditor::NovuAudioProcessorEditor (NovuAudioProcessor& processorToUse)
    : vl::pluginCore::PluginEditor (processorToUse),
      novuProcessor (processorToUse),
      mainComponent (processorToUse),
      header (processorToUse.presetsManager, &processorToUse.undoManager),
      aboutComponent (processorToUse)
{
    addAndMakeVisible (mainComponent);
    addAndMakeVisible (footer);

    const auto& look = novuLookAndFeel->get();
    footer.tooltipDisplay.setTypefaces (look.plainFont, look.emphasisedFont);

    // Added last, the About box covers everything but the base's corner resizer once shown.
    addAndMakeVisible (header);
    addChildComponent (aboutComponent);

    header.setLogo (NovuLookAndFeel::getProductLogoPath());
    // The About box was added with addChildComponent, so it stays hidden until this callback runs.
    header.onLogoClicked = [this] { aboutComponent.setVisible (true); };
}

NovuAudioProcessorEditor::~NovuAudioProcessorEditor() = default;

void NovuAudioProcessorEditor::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    aboutComponent.setBounds (0, 0, width, height);

    // Both bands are proportions of the window height, for example 400 gives a 60-pixel header and
    // a 32-pixel footer, which leaves 308 for the main panel.
    const auto headerHeight = juce::jmin (height, (int) ((float) height * headerProportion));
    header.setBounds (0, 0, width, headerHeight);

    // The clamp keeps the footer from reaching into the header when the window is very short, so
    // the main panel's height never goes negative.
    const auto footerHeight = juce::jmin ((int) ((float) height * footerProportion), height - headerHeight);
    footer.setBounds (0, height - footerHeight, width, footerHeight);

    mainComponent.setBounds (0, headerHeight, width, height - headerHeight - footerHeight);
}
