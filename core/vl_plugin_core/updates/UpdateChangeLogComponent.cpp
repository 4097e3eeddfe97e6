/*
 * Shows a change log over a dimmed backdrop in a rounded box placed by fractions of the
 * component's size, holding a title, the log text and two buttons. Margins, rows, corner and text
 * size all scale with the box, so resizing the component rescales everything in it. Proceed opens
 * the product page when one was set and then calls onProceed, while close only calls onClose. The
 * log display derives its background and text colours from the panel's background colour whenever
 * the colour or the look changes.
 */
namespace vl::pluginCore
{
UpdateChangeLogComponent::UpdateChangeLogComponent()
    : titleLabel ({}, juce::translate ("A new version is available") + ":"),
      proceedButton (juce::translate ("proceed to download page")),
      closeButton (juce::translate ("close"))
{
    setOpaque (false);
    setBufferedToImage (true);

    proceedButton.onClick = [this] {
        // An empty URL is skipped, but onProceed still runs, so the owner hears of the click
        // either way.
        if (productPageUrl.toString (true).isNotEmpty())
            productPageUrl.launchInDefaultBrowser();

        if (onProceed)
            onProceed();
    };

    closeButton.onClick = [this] {
        if (onClose)
            onClose();
    };

    addAndMakeVisible (closeButton);
    addAndMakeVisible (proceedButton);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (changeLogDisplay);

    // Called here so the display has its derived colours from the start, not only after the first
    // colour or look change.
    colourChanged();
}

UpdateChangeLogComponent::~UpdateChangeLogComponent() = default;

void UpdateChangeLogComponent::setProductPageUrl (const juce::String& url)
{
    productPageUrl = juce::URL (url);
}

void UpdateChangeLogComponent::setChangeLogText (const juce::String& text)
{
    changeLogDisplay.textEditor.setText (text, false);
}

// boxBounds holds fractions: with an x of 0.1 and a width of 0.8, a panel 500 pixels wide puts the
// box at 50 and makes it 400 wide.
juce::Rectangle<int> UpdateChangeLogComponent::getBoxArea() const
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    return { (int) (boxBounds.getX() * width), (int) (boxBounds.getY() * height),
             (int) (boxBounds.getWidth() * width), (int) (boxBounds.getHeight() * height) };
}

int UpdateChangeLogComponent::getCornerSize() const
{
    return (int) ((float) getBoxArea().getHeight() * cornerSizeRatio);
}

void UpdateChangeLogComponent::lookAndFeelChanged()
{
    colourChanged();
}

void UpdateChangeLogComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (dimmingColour));
    g.setColour (findColour (backgroundColourId));
    g.fillRoundedRectangle (getBoxArea().toFloat(), (float) getCornerSize());
}

void UpdateChangeLogComponent::resized()
{
    const auto box = getBoxArea();
    // The smaller of the two margins is used on all four sides, and jmax keeps the inner area from
    // going negative in a tiny box.
    const auto margin = juce::jmin ((int) ((float) box.getHeight() * marginRatio),
                                    (int) ((float) box.getWidth() * marginRatio));

    auto area = juce::Rectangle<int> (box.getX() + margin, box.getY() + margin,
                                      juce::jmax (0, box.getWidth() - 2 * margin),
                                      juce::jmax (0, box.getHeight() - 2 * margin));

    const auto rowHeight = (int) ((float) area.getHeight() * rowHeightRatio);
    const auto gap = rowHeight / 3;

    titleLabel.setBounds (area.removeFromTop (rowHeight));
    area.removeFromTop (gap);
    auto buttonRow = area.removeFromBottom (rowHeight);
    area.removeFromBottom (gap);

    auto& buttonLookAndFeel = getLookAndFeel();
    // Buttons are laid from the right edge: close first, then one row height of space, then
    // proceed, each only as wide as its text needs at that height.
    closeButton.setBounds (buttonRow.removeFromRight (buttonLookAndFeel.getTextButtonWidthToFitText (closeButton, rowHeight)));
    buttonRow.removeFromRight (rowHeight);
    proceedButton.setBounds (buttonRow.removeFromRight (buttonLookAndFeel.getTextButtonWidthToFitText (proceedButton, rowHeight)));

    // The font is set again on every resize because its height follows the row height.
    changeLogDisplay.textEditor.applyFontToAllText (juce::Font ((float) rowHeight * textHeightRatio));
    changeLogDisplay.setBounds (area);
}

void UpdateChangeLogComponent::colourChanged()
{
    // The panel belongs to the editor base, so it outlives the product editor's look: while the
    // editor closes, the framework's own look stands in for a moment, and it knows no colour of
    // this panel. The display keeps its colours until a look that knows them comes back.
    if (! isColourSpecified (backgroundColourId) && ! getLookAndFeel().isColourSpecified (backgroundColourId))
        return;

    const auto base = findColour (backgroundColourId);
    changeLogDisplay.setColour (DisplayTextComponent::backgroundColourId, base.darker (displayDarkening));
    changeLogDisplay.setColour (DisplayTextComponent::textColourId, base.contrasting (displayTextContrast));
}
} // namespace vl::pluginCore
