/*
 * Lays out the header's preset bar, its undo and redo buttons and two logo buttons, drawing each
 * icon in shades contrasted against the background colour. Undo and redo act on the undo manager
 * given at construction, and a click on either logo goes to onLogoClicked when it is set. The
 * product logo's image comes only from setLogo, while updateButtonImages rebuilds the other three
 * from the current colours.
 */
namespace vl::pluginCore
{
PluginHeaderComponent::PluginHeaderComponent (PresetsManager& presetsManager, juce::UndoManager* undoManagerToUse)
    : presetsBar (presetsManager),
      undoManager (undoManagerToUse)
{
    setOpaque (true);
    addAndMakeVisible (presetsBar);

    // A null undo manager leaves both buttons doing nothing.
    undoButton.onClick = [this] {
        if (undoManager != nullptr)
            undoManager->undo();
    };

    redoButton.onClick = [this] {
        if (undoManager != nullptr)
            undoManager->redo();
    };

    makerLogoButton.onClick = productLogoButton.onClick = [this] {
        if (onLogoClicked)
            onLogoClicked();
    };

    // All four buttons fire on mouse-down rather than on release.
    for (auto* button : { &undoButton, &redoButton, &makerLogoButton, &productLogoButton })
    {
        button->setTriggeredOnMouseDown (true);
        addAndMakeVisible (button);
    }

    updateButtonImages();
}

PluginHeaderComponent::IconColours PluginHeaderComponent::getIconColours() const
{
    const auto base = findColour (backgroundColourId);
    // The off, on and over shades are each the background contrasted by its own amount.
    return { base.contrasting (iconContrast), base.contrasting (iconOnContrast), base.contrasting (iconOverContrast) };
}

void PluginHeaderComponent::setIcon (juce::DrawableButton& button, const juce::Path& path, const IconColours& colours)
{
    setDrawableButtonImages (button, path, colours.off, path, colours.on, colours.over, colours.over);
}

void PluginHeaderComponent::setLogo (const juce::Path& logoPath)
{
    setIcon (productLogoButton, logoPath, getIconColours());
}

void PluginHeaderComponent::updateButtonImages()
{
    const auto colours = getIconColours();
    setIcon (makerLogoButton, getLogoPath(), colours);
    setIcon (undoButton, getUndoPath(), colours);
    setIcon (redoButton, getRedoPath(), colours);
}

void PluginHeaderComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void PluginHeaderComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    // Scaled lengths are truncated, so a 99-pixel side at ratio 0.05 gives 4.
    const auto inset = [] (int length, float ratio) { return (int) ((float) length * ratio); };

    const auto sideInset = inset (width, sideInsetRatio);
    const auto verticalInset = inset (height, verticalInsetRatio);
    const auto innerWidth = juce::jmax (0, width - 2 * sideInset);
    const auto innerHeight = juce::jmax (0, height - 2 * verticalInset);
    const auto logoWidth = inset (innerWidth, makerLogoWidthRatio);

    // The product logo at the left gets half the maker logo's width, and the maker logo sits
    // against the right edge; with an inner width of 600 and a logo width of 200 they are 100 and
    // 200 wide.
    const auto productLogoWidth = juce::jmin (innerWidth, logoWidth / 2);
    productLogoButton.setBounds (sideInset, verticalInset, productLogoWidth, innerHeight);

    const auto makerLogoWidth = juce::jmin (logoWidth, innerWidth - productLogoWidth);
    makerLogoButton.setBounds (sideInset + innerWidth - makerLogoWidth, verticalInset, makerLogoWidth, innerHeight);

    // The preset bar is inset twice: first from the header, then from that inset area.
    const auto outer = getLocalBounds().reduced (inset (width, presetsOuterSideRatio), inset (height, presetsOuterVerticalRatio));
    presetsBar.setBounds (outer.reduced (inset (outer.getWidth(), presetsInnerSideRatio),
                                         inset (outer.getHeight(), presetsInnerVerticalRatio)));
}

void PluginHeaderComponent::colourChanged()
{
    updateButtonImages();
}
} // namespace vl::pluginCore
