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

bool PresetsManager::loadPreset (const juce::File& preset)
{
    // Read without waiting on a FIFO or a device and never more than a preset can hold: a file
    // system may report any size, and /dev/zero has none.
    juce::MemoryBlock bytes;

    if (platform::readRegularFile (preset, (size_t) largestPresetFileSize, bytes).failed())
        return false;

    const auto xml = parseStoredXml (bytes.getData(), bytes.getSize());

    // Another product's document is not applied and does not become the current preset either:
    // a later "Save" would otherwise overwrite that file with this plug-in's state.
    if (xml == nullptr || ! processor.isStateXmlOfThisPlugin (*xml))
        return false;

    currentPreset = preset;
    processor.restoreStateFromXml (*xml);
    setDirty (false);
    tellOnTheMessageThread ([this, &preset] { tellListenersLoaded (preset); },
                            [this, &preset] {
                                const juce::ScopedLock sl (pendingLoadsLock);
                                pendingLoads.add (preset);
                            });
    return true;
}

bool PresetsManager::savePreset (const juce::File& preset, bool reload)
{
    if (const auto written = writePresetFile (preset); written.failed())
    {
        tellSaveFailed (preset, written.getErrorMessage());
        return false;
    }

    // The file holds the state now. Should reading it back fail (someone replaced it at once),
    // the state is still the one saved.
    if (! reload || ! loadPreset (preset))
    {
        restoreCurrentPreset (preset);
        setDirty (false);
    }

    return true;
}

juce::Result PresetsManager::writePresetFile (const juce::File& preset) const
{
    // A name that leaves the temporary file no room can never be written: refuse it before
    // anything is.
    if (platform::getFileNameLength (preset.getFileName()) + temporaryFileNameAddition > platform::maxFileNameLength)
        return juce::Result::fail (TRANS ("The name is too long for the file system."));

    if (! preset.getParentDirectory().isDirectory())
        return juce::Result::fail (TRANS ("The folder does not exist."));

    const auto xml = processor.createStateXml();

    if (xml == nullptr)
        return juce::Result::fail (TRANS ("There is no state to save."));

    juce::MemoryOutputStream text;
    xml->writeTo (text, juce::XmlElement::TextFormat());

    // Written as the framework's XmlElement::writeTo does, through a temporary file that replaces
    // the preset only once complete; unlike it, a write that stored fewer bytes than it was given
    // (a full disk) is caught here, before it could replace the old preset with a truncated one.
    juce::TemporaryFile temporary (preset);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (out.failedToOpen())
            return out.getStatus();

        out.write (text.getData(), text.getDataSize());
        out.flush();

        if (out.getStatus().failed())
            return out.getStatus();
    }

    if (temporary.getFile().getSize() != (juce::int64) text.getDataSize())
        return juce::Result::fail (TRANS ("Not all of it could be written: the disk may be full."));

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail (TRANS ("The existing file could not be replaced."));

    return juce::Result::ok();
}

void PresetsManager::tellSaveFailed (const juce::File& preset, const juce::String& reason)
{
    const auto title = TRANS ("Preset not saved");
    const auto message = TRANS ("This file could not be written:") + "\n" + preset.getFullPathName() + "\n\n" + reason;

    if (alertLauncher)
        alertLauncher (title, message);
    else
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, title, message);
}

void PresetsManager::saveCurrentPreset()
{
    if (platform::isRegularFile (currentPreset))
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

    auto preset = chosen;

    // The menu lists only files with the extension; a preset saved without it would be lost.
    if (! chosen.hasFileExtension (folders.presetExtension))
    {
        preset = chosen.getSiblingFile (chosen.getFileName() + folders.presetExtension);

        // The dialogue asked before replacing the file the user named, not this one.
        if (platform::pathExists (preset))
        {
            tellSaveFailed (preset, TRANS ("A file of this name exists already. To replace it, choose it in the save dialogue."));
            return;
        }
    }

    if (preset.isAChildOf (folders.userFolder))
        lastSaveFolder = preset.getParentDirectory();

    savePreset (preset, true);
}

bool PresetsManager::isPresetFile (const juce::File& file) const
{
    return file.getFullPathName().isNotEmpty()
        && platform::isRegularFile (file)
        && ! file.isHidden()
        && file.hasFileExtension (folders.presetExtension);
}

bool PresetsManager::folderContainsPresets (const juce::File& folder) const
{
    return containsFilesMatching (folder, "*" + folders.presetExtension);
}

} // namespace vl::pluginCore
