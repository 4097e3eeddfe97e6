#pragma once

namespace vl::pluginCore
{

/** The current preset as one of the three preset folders and a path below it, the form in which
    the host state remembers it ("root" and "path" attributes of its "lastPreset" element).

    A reference names a preset only when its root is known and its path, as the system reads it,
    stays inside that folder (see getFileInsideFolder): a path that climbs out ("../"), is
    absolute, names a drive or a network share names none, and a "~" segment is a folder of that
    name, not the home folder. Links inside the folder are followed (a preset pack linked into it),
    and what the path leads to must be a preset: a name the presets menu lists and a regular file,
    or nothing yet (see PresetsManager::whyNotAPresetFile). So a host state can never point the
    presets manager, and with it a later "Save", at a file outside the preset folders or at one
    in them that is not a preset.
*/
class PresetReference
{
public:
    static constexpr int noFolder = -1;
    static constexpr const char* rootNames[] = { "FACTORY", "USER", "DESIGNER" };

    /** A reference that names no folder yet. */
    explicit PresetReference (const PresetsManager&);

    /** The reference of a preset file: the first of the factory, user and designer folders that
        contains it, and its path relative to that folder; no folder when none contains it. */
    PresetReference (const PresetsManager&, const juce::File& preset);

    /** Writes "root" (when a folder is named) and "path". */
    void addToXml (juce::XmlElement&) const;
    /** Reads "root" (compared exactly) and "path" (empty when missing). */
    void readFromXml (const juce::XmlElement&);

    /** The preset file named, or the empty file when the reference names no preset. */
    juce::File getFile() const;

    int getRootIndex() const noexcept { return rootIndex; }
    const juce::String& getRelativePath() const noexcept { return relativePath; }

private:
    const PresetsManager& manager;
    std::array<juce::File, 3> folders;
    int rootIndex = noFolder;
    juce::String relativePath;
};

} // namespace vl::pluginCore
