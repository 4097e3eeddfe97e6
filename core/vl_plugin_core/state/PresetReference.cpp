namespace vl::pluginCore
{

PresetReference::PresetReference (const PresetsManager& presetsManager)
    : manager (presetsManager),
      folders { presetsManager.folders.factoryFolder, presetsManager.folders.userFolder, presetsManager.folders.designerFolder }
{
}

PresetReference::PresetReference (const PresetsManager& presetsManager, const juce::File& preset)
    : PresetReference (presetsManager)
{
    for (int i = 0; i < (int) folders.size(); ++i)
    {
        if (folders[(size_t) i] != juce::File() && preset.isAChildOf (folders[(size_t) i]))
        {
            rootIndex = i;
            relativePath = preset.getRelativePathFrom (folders[(size_t) i]).replaceCharacter ('\\', '/');
            return;
        }
    }
}

void PresetReference::addToXml (juce::XmlElement& element) const
{
    if (rootIndex >= 0 && rootIndex < (int) folders.size())
        element.setAttribute ("root", rootNames[rootIndex]);

    element.setAttribute ("path", relativePath);
}

void PresetReference::readFromXml (const juce::XmlElement& element)
{
    rootIndex = noFolder;
    const auto root = element.getStringAttribute ("root");

    for (int i = 0; i < (int) std::size (rootNames); ++i)
        if (root == rootNames[i])
            rootIndex = i;

    relativePath = element.getStringAttribute ("path");
}

juce::File PresetReference::getFile() const
{
    if (rootIndex < 0 || rootIndex >= (int) folders.size())
        return {};

    // Only a preset: "Save" would otherwise write preset XML over whatever else the folder (or a
    // folder linked into it) holds, a note of the user's, a FIFO, a folder.
    const auto file = getFileInsideFolder (folders[(size_t) rootIndex], relativePath);
    return manager.whyNotAPresetFile (file).isEmpty() ? file : juce::File();
}

} // namespace vl::pluginCore
