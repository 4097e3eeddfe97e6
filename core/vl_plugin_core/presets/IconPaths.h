#pragma once

namespace vl::pluginCore
{
/** A path read from data of the framework's binary path format. */
juce::Path loadPathFromData (const void* data, size_t numBytes);

juce::Path getLogoPath();    // the maker's logo: an emblem and a wordmark, 360 x 85 units
juce::Path getUndoPath();    // an arrow hooking back to the left
juce::Path getRedoPath();    // the same arrow mirrored
juce::Path getChevronPath(); // a right-pointing chevron, 9.5 x 17 units
juce::Path getLockPath();    // a closed padlock, 85 x 100 units
juce::Path getNotePath();    // a musical note, 7 x 16 units

/** Gives a drawable button its state images from one icon, each filled with one plain colour:
    off in offColour (offOverColour under the mouse), pressed and toggled on in onColour
    (onOverColour under the mouse); no disabled images. */
void setDrawableButtonImages (juce::DrawableButton& button,
                              const juce::Path& offPath, juce::Colour offColour,
                              const juce::Path& onPath, juce::Colour onColour,
                              juce::Colour offOverColour, juce::Colour onOverColour);
} // namespace vl::pluginCore
