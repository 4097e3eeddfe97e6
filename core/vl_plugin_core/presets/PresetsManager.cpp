namespace vl::pluginCore
{

namespace
{
constexpr int maxTemporaryFileAttempts = 16;
} // namespace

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

void PresetsManager::markEdited()
{
    // Counted before the flag is looked at: a save that clears the flag after this look still
    // finds the count moved (every step here and in savePreset is sequentially consistent).
    ++editCount;

    if (! isDirty())
        setDirty (true);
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

    juce::Array<juce::File> loads, saves;

    {
        const juce::ScopedLock sl (pendingFilesLock);
        loads.swapWith (pendingLoads);
        saves.swapWith (pendingSaves);
    }

    for (const auto& preset : loads)
        tellListenersLoaded (preset);

    for (const auto& preset : saves)
        tellListenersSaved (preset);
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

void PresetsManager::tellListenersSaved (const juce::File& preset)
{
    listeners.call ([this, &preset] (Listener& l) { l.presetSaved (*this, preset); });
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

    // The current preset is part of the state; a preset holding the values in force changes no
    // parameter that the host would hear of.
    processor.stateChangedOutsideParameters();
    tellOnTheMessageThread ([this, &preset] { tellListenersLoaded (preset); },
                            [this, &preset] {
                                const juce::ScopedLock sl (pendingFilesLock);
                                pendingLoads.add (preset);
                            });
    return true;
}

bool PresetsManager::savePreset (const juce::File& preset, bool reload)
{
    // Host automation may change a parameter on another thread while the file is written, after
    // the state was taken: such a change is counted after this reading.
    const auto editsBeforeSaving = editCount.load();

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

        // Looked at only once the flag is cleared, so that a change the file may lack is never
        // left unmarked; one the file does hold may leave a needless mark.
        if (editCount.load() != editsBeforeSaving)
            setDirty (true);

        // The current preset and its edit mark are part of the state.
        processor.stateChangedOutsideParameters();
    }

    tellOnTheMessageThread ([this, &preset] { tellListenersSaved (preset); },
                            [this, &preset] {
                                const juce::ScopedLock sl (pendingFilesLock);
                                pendingSaves.add (preset);
                            });
    return true;
}

juce::Result PresetsManager::writePresetFile (const juce::File& preset) const
{
    if (const auto reason = whyNotAPresetFile (preset); reason.isNotEmpty())
        return juce::Result::fail (reason);

    // A name that leaves the temporary file no room can never be written: refuse it before
    // anything is.
    if (platform::getFileNameLength (preset.getFileName()) + PresetFileNames::temporaryNameAddition > platform::maxFileNameLength)
        return juce::Result::fail (TRANS ("The name is too long for the file system."));

    if (! preset.getParentDirectory().isDirectory())
        return juce::Result::fail (TRANS ("The folder does not exist."));

    const auto xml = processor.createStateXml();

    if (xml == nullptr)
        return juce::Result::fail (TRANS ("There is no state to save."));

    juce::MemoryOutputStream text;
    xml->writeTo (text, juce::XmlElement::TextFormat());

    // A preset that could never be read back would be lost for good: the text must load as
    // loadPreset reads it. Elements of another version that the state keeps can carry it past
    // the size or the reader's limits on a document.
    if ((juce::int64) text.getDataSize() > largestPresetFileSize)
        return juce::Result::fail (TRANS ("The preset would be larger than the largest preset that can be read (SIZE MB).")
                                       .replace ("SIZE", juce::String (largestPresetFileSize / (1024 * 1024))));

    if (const auto readBack = parseStoredXml (text.getData(), text.getDataSize()); readBack == nullptr || ! processor.isStateXmlOfThisPlugin (*readBack))
        return juce::Result::fail (TRANS ("The preset would hold more than a preset that can be read."));

    // Written to a temporary file beside the preset that replaces it only once complete, so that
    // a full disk or a crash never leaves a preset cut short. Its name is hidden and lacks the
    // preset extension, so that one left behind by a crash is never listed as a preset.
    juce::Random random;
    const auto makeTemporaryFile = [&] { return preset.getSiblingFile (PresetFileNames::getTemporaryName (preset.getFileName(), (juce::uint32) random.nextInt())); };
    auto temporary = makeTemporaryFile();

    // A file of that name left by an earlier save that crashed would be appended to.
    for (int attempt = 1; platform::pathExists (temporary); ++attempt)
    {
        if (attempt == maxTemporaryFileAttempts)
            return juce::Result::fail (TRANS ("No temporary file could be made beside it."));

        temporary = makeTemporaryFile();
    }

    // Removed whatever goes wrong; once renamed there is nothing left to remove.
    const juce::ScopeGuard removeTemporary { [&temporary] {
        if (platform::getPathStatus (temporary).kind == platform::PathStatus::regularFile)
            temporary.deleteFile();
    } };

    {
        juce::FileOutputStream out (temporary);

        if (out.failedToOpen())
            return out.getStatus();

        out.write (text.getData(), text.getDataSize());
        out.flush();

        if (out.getStatus().failed())
            return out.getStatus();
    }

    // A write that stored fewer bytes than it was given (a full disk) is caught here, before it
    // could replace the old preset with a truncated one.
    if (temporary.getSize() != (juce::int64) text.getDataSize())
        return juce::Result::fail (TRANS ("Not all of it could be written: the disk may be full."));

    // A rename, unlike the framework's move, never deletes the target first: a folder or anything
    // that appeared meanwhile stays, and the save fails.
    return platform::replaceByRenaming (temporary, preset);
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
    if (currentPreset == juce::File())
        return;

    // "Save" writes into a preset that exists; one that has gone since it was loaded (or since the
    // menu was built) is not silently made anew, and the user learns why nothing was saved.
    if (platform::getPathStatus (currentPreset).kind == platform::PathStatus::nothing)
    {
        tellSaveFailed (currentPreset, currentPreset.getParentDirectory().isDirectory() ? TRANS ("The file no longer exists.")
                                                                                        : TRANS ("The folder does not exist."));
        return;
    }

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
    return platform::isRegularFile (file) && whyNotAPresetFile (file).isEmpty();
}

juce::String PresetsManager::whyNotAPresetFile (const juce::File& file) const
{
    if (file.getFullPathName().isEmpty())
        return TRANS ("No file is named.");

    if (const auto reason = PresetFileNames (folders.presetExtension).whyNotAPresetName (file.getFileName()); reason.isNotEmpty())
        return reason;

    const auto status = platform::getPathStatus (file);

    switch (status.kind)
    {
        case platform::PathStatus::nothing:
            return {};

        case platform::PathStatus::regularFile:
            // Windows hides a file by an attribute, whatever its name.
            return file.isHidden() ? TRANS ("The file is hidden: the presets menu would not list it.") : juce::String();

        case platform::PathStatus::folder:
            return TRANS ("A folder of this name is there.");

        case platform::PathStatus::otherFile:
            return TRANS ("It is not a regular file (a pipe or a device, say).");

        case platform::PathStatus::unknown:
            break;
    }

    return status.reason.isNotEmpty() ? status.reason : TRANS ("The system cannot tell what is there.");
}

bool PresetsManager::isPresetFileName (const juce::String& fileName) const
{
    return PresetFileNames (folders.presetExtension).isPresetName (fileName);
}

bool PresetsManager::folderContainsPresets (const juce::File& folder) const
{
    return PresetFolderTree (
               { folder }, [this] (const juce::String& name) { return isPresetFileName (name); }, PresetFolderTree::stopAtFirstMatch)
               .getNumMatches()
         > 0;
}

} // namespace vl::pluginCore
