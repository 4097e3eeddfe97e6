#pragma once

namespace vl::pluginCore
{

/** The names a preset file may have: those the presets menu lists and a save may write.

    Such a name ends with the preset extension (in any letter case) and does not begin with a dot,
    which hides a file from the system's file browsers and from the menu. Nor is it what an
    interrupted save leaves behind: the framework's temporary files, named "<name>_temp", one to
    eight hexadecimal digits and the extension, which other versions wrote presets through, and
    our own (getTemporaryName), which are hidden and lack the extension.
*/
class PresetFileNames
{
public:
    /** `presetExtension` with its dot, e.g. ".vlpreset". */
    explicit PresetFileNames (juce::String presetExtension);

    /** Empty when a preset may have this file name; otherwise why not, in words for the user. */
    juce::String whyNotAPresetName (const juce::String& fileName) const;

    bool isPresetName (const juce::String& fileName) const { return whyNotAPresetName (fileName).isEmpty(); }

    /** The name of the file beside the preset that a save writes first and then renames to
        `fileName`: hidden, and ending in ".tmp" rather than the preset extension. */
    static juce::String getTemporaryName (const juce::String& fileName, juce::uint32 randomBits);

    /** How much longer the temporary name is than the preset's (a dot, a dot and eight
        hexadecimal digits, ".tmp"), in the units of platform::getFileNameLength: a preset's name
        must leave room for it. */
    static constexpr int temporaryNameAddition = 14;

private:
    bool isLeftoverOfAFrameworkSave (const juce::String& fileName) const;

    juce::String extension;
};

} // namespace vl::pluginCore
