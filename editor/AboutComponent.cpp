/*
 * Builds Novu's About panel from five centred labels. It takes its colours from NovuLookAndFeel
 * when that is the panel's look-and-feel, and lays itself out in proportions of its height. Every
 * label except the link passes clicks through to the panel. The panel also listens to the link's
 * mouse events, so mouseDown sees every click: it opens the maker's page only when the click
 * started on the link, and then always hides the panel.
 */
#include "AboutComponent.h"
#include "LayoutMaths.h"
#include "NovuLookAndFeel.h"

namespace
{
constexpr const char* productTitle = "NOVU";

constexpr float marginProportion = 0.03f;      // of the height
constexpr float unitProportion = 0.1f;         // of the content height
constexpr float bottomSpaceProportion = 0.08f; // of the content height
constexpr float titleGapUnits = 1.7f;
constexpr int titleHeightUnits = 3;
constexpr float textRowUnits = 0.8f;
} // namespace

AboutComponent::AboutComponent (vl::pluginCore::PluginProcessor& processorToUse)
    : processor (processorToUse),
      titleLabel ({}, productTitle),
      versionLabel ({}, processor.getVersionText()),
      rightsLabel ({}, juce::String::fromUTF8 ("\xc2\xa9 ") + juce::String (processor.getProductYear()) + " "
                           + processor.getCompanyName()),
      allRightsReservedLabel ({}, "All rights reserved."),
      linkLabel ({}, getMakerHomePage().getDomain())
{
    // Clicks on the texts reach the panel, which closes on any of them.
    for (auto* label : { &titleLabel, &versionLabel, &rightsLabel, &allRightsReservedLabel, &linkLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (*label);
    }

    // The link takes its clicks back after the loop. They reach mouseDown through the listener
    // added below, which the destructor removes.
    linkLabel.setInterceptsMouseClicks (true, false);
    linkLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    applyColours();

    linkLabel.addMouseListener (this, false);
}

AboutComponent::~AboutComponent()
{
    linkLabel.removeMouseListener (this);
}

juce::URL AboutComponent::getMakerHomePage()
{
    return juce::URL (JucePlugin_ManufacturerWebsite);
}

void AboutComponent::applyColours()
{
    // Any other look-and-feel leaves the colours as they were, which at first means
    // initialBackgroundArgb and the labels' own text colours.
    auto* novuLookAndFeel = dynamic_cast<NovuLookAndFeel*> (&getLookAndFeel());
    if (novuLookAndFeel == nullptr)
        return;

    backgroundColour = novuLookAndFeel->baseColour;
    titleLabel.setColour (juce::Label::textColourId, novuLookAndFeel->accentColour);
    linkLabel.setColour (juce::Label::textColourId, novuLookAndFeel->accentColour);

    // The secondary texts take a shade that contrasts with the background at
    // secondaryTextContrast, so they follow any change of the base colour.
    const auto secondary = backgroundColour.contrasting (secondaryTextContrast);
    for (auto* label : { &versionLabel, &rightsLabel, &allRightsReservedLabel })
        label->setColour (juce::Label::textColourId, secondary);

    repaint();
}

void AboutComponent::colourChanged()
{
    applyColours();
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void AboutComponent::resized()
{
    // Worked at 400 px high: m is 12, content is 376, e is 37 and the bottom space is 30. The
    // title gap is then 62, the title 111, the version row 29, the gap 18 and the link row 29.
    const auto m = truncatedProduct (getHeight(), marginProportion);
    const auto contentWidth = juce::jmax (0, getWidth() - 2 * m);
    const auto contentHeight = juce::jmax (0, getHeight() - 2 * m);
    const auto e = truncatedProduct (contentHeight, unitProportion);

    juce::Rectangle<int> usable (m, m, contentWidth, contentHeight);
    usable.removeFromBottom (truncatedProduct (contentHeight, bottomSpaceProportion));

    usable.removeFromTop (truncatedProduct (e, titleGapUnits));
    titleLabel.setBounds (usable.removeFromTop (titleHeightUnits * e));
    versionLabel.setBounds (usable.removeFromTop (truncatedProduct (e, textRowUnits)));
    usable.removeFromTop (e / 2);
    const auto linkRow = usable.removeFromTop (truncatedProduct (e, textRowUnits));

    // Only the text itself is clickable: the label is as wide as its text, centred in the row.
    linkLabel.setBounds (linkRow);
    // The font comes from the label's own look-and-feel, the same one that draws it. The width is
    // capped at the row, so a long domain stays inside it.
    const auto font = linkLabel.getLookAndFeel().getLabelFont (linkLabel);
    const auto textWidth = juce::jmin (linkRow.getWidth(), (int) std::ceil (font.getStringWidthFloat (linkLabel.getText())));
    linkLabel.setBounds (linkRow.withSizeKeepingCentre (textWidth, linkRow.getHeight()));
}

void AboutComponent::mouseDown (const juce::MouseEvent& event)
{
    // If openInBrowser has been cleared, a click on the link only closes the panel. Any click
    // hides the panel, whatever it hit.
    if (event.originalComponent == &linkLabel && openInBrowser != nullptr)
        openInBrowser (getMakerHomePage());

    setVisible (false);
}
