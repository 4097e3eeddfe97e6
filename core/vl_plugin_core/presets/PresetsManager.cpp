namespace vl::pluginCore
{

PresetsManager::PresetsManager (PluginProcessor& owner, PresetFolders presetFolders)
    : processor (owner), folders (std::move (presetFolders))
{
    folders.factoryFolder.createDirectory();
    folders.userFolder.createDirectory();
    folders.designerFolder.createDirectory();

    lastSaveFolder = folders.userFolder;
}

PresetsManager::~PresetsManager()
{
    cancelPendingUpdate();
}

void PresetsManager::addListener (Listener* listener)
{
    listeners.add (listener);
}

void PresetsManager::removeListener (Listener* listener)
{
    listeners.remove (listener);
}

void PresetsManager::setDirty (bool isDirty)
{
    if (dirty.exchange (isDirty) == isDirty)
        return;

    // The listeners are editor components: only the message thread may call them, and only it
    // adds and removes them.
    if (juce::MessageManager::existsAndIsCurrentThread())
        tellListenersDirtyChanged (isDirty);
    else
        triggerAsyncUpdate();
}

void PresetsManager::handleAsyncUpdate()
{
    tellListenersDirtyChanged (dirty.load());
}

void PresetsManager::tellListenersDirtyChanged (bool isDirty)
{
    listeners.call ([this, isDirty] (Listener& l) { l.presetDirtyChanged (*this, isDirty); });
}

void PresetsManager::loadPreset (const juce::File& preset)
{
    if (! preset.existsAsFile() || preset.getSize() > largestPresetFileSize)
        return;

    juce::XmlDocument document (preset);
    document.setEmptyTextElementsIgnored (true);
    const auto xml = document.getDocumentElement();

    // Another product's document is not applied and does not become the current preset either:
    // a later "Save" would otherwise overwrite that file with this plug-in's state.
    if (xml == nullptr || ! processor.isStateXmlOfThisPlugin (*xml))
        return;

    currentPreset = preset;
    processor.restoreStateFromXml (*xml);
    setDirty (false);
    listeners.call ([this, &preset] (Listener& l) { l.presetLoaded (*this, preset); });
}

void PresetsManager::savePreset (const juce::File& preset, bool reload)
{
    currentPreset = preset;

    if (const auto xml = processor.createStateXml())
        xml->writeTo (preset, juce::XmlElement::TextFormat());

    if (reload)
        loadPreset (preset);
    else
        setDirty (false);
}

void PresetsManager::saveCurrentPreset()
{
    if (currentPreset != juce::File() && currentPreset.existsAsFile())
        savePreset (currentPreset, false);
}

void PresetsManager::savePresetAs()
{
    const auto pattern = "*" + folders.presetExtension;
    const auto start = lastSaveFolder.isDirectory() ? lastSaveFolder : folders.userFolder;

    saveChooser = std::make_unique<juce::FileChooser> ("save...", start, pattern, true);

    constexpr auto flags = juce::FileBrowserComponent::saveMode
                           | juce::FileBrowserComponent::canSelectFiles
                           | juce::FileBrowserComponent::warnAboutOverwriting;

    saveChooser->launchAsync (flags, [this] (const juce::FileChooser& chooser)
                              { saveChosenFile (chooser.getResults().isEmpty() ? juce::File() : chooser.getResults().getFirst()); });
}

void PresetsManager::saveChosenFile (const juce::File& chosen)
{
    if (chosen.getFullPathName().isEmpty())
        return;

    if (chosen.isAChildOf (folders.userFolder))
        lastSaveFolder = chosen.getParentDirectory();

    savePreset (chosen, true);
}

bool PresetsManager::isPresetFile (const juce::File& file) const
{
    return file.getFullPathName().isNotEmpty()
           && file.existsAsFile()
           && ! file.isHidden()
           && file.hasFileExtension (folders.presetExtension);
}

bool PresetsManager::folderContainsPresets (const juce::File& folder) const
{
    return containsFilesMatching (folder, "*" + folders.presetExtension);
}

} // namespace vl::pluginCore
