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

    tellOnTheMessageThread ([this, isDirty] { tellListenersDirtyChanged (isDirty); },
                            [this] { dirtyChangePending = true; });
}

void PresetsManager::restoreCurrentPreset (const juce::File& preset)
{
    if (preset == currentPreset)
        return;

    currentPreset = preset;
    tellOnTheMessageThread ([this] { tellListenersCurrentPresetChanged(); },
                            [this] { currentPresetChangePending = true; });
}

void PresetsManager::handleAsyncUpdate()
{
    // In the order loadPreset tells them: the flag, then the loads.
    if (dirtyChangePending.exchange (false))
        tellListenersDirtyChanged (dirty.load());

    if (currentPresetChangePending.exchange (false))
        tellListenersCurrentPresetChanged();

    juce::Array<juce::File> loads;

    {
        const juce::ScopedLock sl (pendingLoadsLock);
        loads.swapWith (pendingLoads);
    }

    for (const auto& preset : loads)
        tellListenersLoaded (preset);
}

void PresetsManager::tellListenersDirtyChanged (bool isDirty)
{
    listeners.call ([this, isDirty] (Listener& l) { l.presetDirtyChanged (*this, isDirty); });
}

void PresetsManager::tellListenersLoaded (const juce::File& preset)
{
    listeners.call ([this, &preset] (Listener& l) { l.presetLoaded (*this, preset); });
}

void PresetsManager::tellListenersCurrentPresetChanged()
{
    listeners.call ([this] (Listener& l) { l.currentPresetChanged (*this); });
}

void PresetsManager::loadPreset (const juce::File& preset)
{
    if (! preset.existsAsFile() || preset.getSize() > largestPresetFileSize)
        return;

    juce::MemoryBlock bytes;
    preset.loadFileAsData (bytes);
    const auto xml = parseStoredXml (bytes.getData(), bytes.getSize());

    // Another product's document is not applied and does not become the current preset either:
    // a later "Save" would otherwise overwrite that file with this plug-in's state.
    if (xml == nullptr || ! processor.isStateXmlOfThisPlugin (*xml))
        return;

    currentPreset = preset;
    processor.restoreStateFromXml (*xml);
    setDirty (false);
    tellOnTheMessageThread ([this, &preset] { tellListenersLoaded (preset); },
                            [this, &preset] {
                                const juce::ScopedLock sl (pendingLoadsLock);
                                pendingLoads.add (preset);
                            });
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
    SaveDialogueOptions options;
    options.title = "save...";
    options.startFolder = lastSaveFolder.isDirectory() ? lastSaveFolder : folders.userFolder;
    options.pattern = "*" + folders.presetExtension;
    options.useNativeDialogue = true;
    options.flags = juce::FileBrowserComponent::saveMode
                  | juce::FileBrowserComponent::canSelectFiles
                  | juce::FileBrowserComponent::warnAboutOverwriting;

    auto onChosen = [this] (const juce::File& chosen) { saveChosenFile (chosen); };

    if (saveDialogueLauncher)
        saveDialogueLauncher (options, std::move (onChosen));
    else
        launchFileChooser (options, std::move (onChosen));
}

void PresetsManager::launchFileChooser (const SaveDialogueOptions& options, std::function<void (const juce::File&)> onChosen)
{
    // Kept alive while the dialogue runs; deleting the manager deletes the dialogue with it.
    saveChooser = std::make_unique<juce::FileChooser> (options.title, options.startFolder, options.pattern, options.useNativeDialogue);

    saveChooser->launchAsync (options.flags, [onChosen = std::move (onChosen)] (const juce::FileChooser& chooser) { onChosen (chooser.getResults().isEmpty() ? juce::File() : chooser.getResults().getFirst()); });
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
