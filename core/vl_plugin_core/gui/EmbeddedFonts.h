#pragma once

namespace vl::pluginCore
{

/** The interface's four typefaces, loaded once from the product's embedded font files.

    Shared through juce::SharedResourcePointer: the first look-and-feel that takes a share loads
    the typefaces, the last one to let go releases them.
*/
class EmbeddedFonts
{
public:
    /** Loads the files the product supplies (getEmbeddedFontFiles). */
    EmbeddedFonts();

    /** Loads the given files. A file that is empty or holds no font gives the framework's default
        font in its place, so that text still shows. */
    explicit EmbeddedFonts (const EmbeddedFontFiles& files);

    juce::Font regular;    // Barlow Regular
    juce::Font semiBold;   // Barlow SemiBold
    juce::Font bold;       // Barlow Bold
    juce::Font monoMedium; // the monospaced face, medium weight

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EmbeddedFonts)
};

} // namespace vl::pluginCore
