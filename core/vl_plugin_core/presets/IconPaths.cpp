/*
 * Builds icon outlines from data blobs in the framework's binary path format, and turns one icon
 * into a drawable button's full set of state images.
 */
namespace vl::pluginCore
{
juce::Path loadPathFromData (const void* data, size_t numBytes)
{
    // The path is filled from the data and returned by value, so each getter below decodes its
    // blob anew at every call.
    juce::Path path;
    path.loadPathFromData (data, numBytes);
    return path;
}

juce::Path getLogoPath() { return loadPathFromData (iconPathData::logo, iconPathData::logoSize); }
juce::Path getUndoPath() { return loadPathFromData (iconPathData::undo, iconPathData::undoSize); }
juce::Path getRedoPath() { return loadPathFromData (iconPathData::redo, iconPathData::redoSize); }
juce::Path getChevronPath() { return loadPathFromData (iconPathData::chevron, iconPathData::chevronSize); }
juce::Path getLockPath() { return loadPathFromData (iconPathData::lock, iconPathData::lockSize); }
juce::Path getNotePath() { return loadPathFromData (iconPathData::note, iconPathData::noteSize); }

void setDrawableButtonImages (juce::DrawableButton& button,
                              const juce::Path& offPath, juce::Colour offColour,
                              const juce::Path& onPath, juce::Colour onColour,
                              juce::Colour offOverColour, juce::Colour onOverColour)
{
    // Each drawable gets one path and one solid fill. Both off images share offPath and both on
    // images share onPath, so only the colour tells the states apart.
    const auto fill = [] (juce::DrawablePath& drawable, const juce::Path& path, juce::Colour colour) {
        drawable.setPath (path);
        drawable.setFill (colour);
    };

    juce::DrawablePath off, offOver, on, onOver;
    // The on image serves as both the pressed image and the toggled-on image, so a press looks
    // like the toggled state. The disabled slots and the toggled-on pressed slot stay empty.
    fill (off, offPath, offColour);
    fill (offOver, offPath, offOverColour);
    fill (on, onPath, onColour);
    fill (onOver, onPath, onOverColour);

    // The button copies every image it is given.
    button.setImages (&off, &offOver, &on, nullptr, &on, &onOver, nullptr, nullptr);
}
} // namespace vl::pluginCore
