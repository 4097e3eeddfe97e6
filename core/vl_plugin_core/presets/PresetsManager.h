#pragma once

namespace vl::pluginCore
{

class PluginProcessor;

/** The processor's keeper of presets: the preset folders, the current preset, whether the state
    has changed since that preset was loaded or saved (the dirty flag), loading, saving and the
    save dialogue. A preset file holds the processor's state XML.

    Everything runs on the message thread, except markEdited and setDirty, which also come from
    the processor's parameter listener on whichever thread changed a parameter (the audio thread,
    under host automation), and the host state's restore, which loads presets and sets the current
    preset on the host's thread. The listeners are only ever called on the message thread: a change
    made on another thread reaches them through an asynchronous update.
*/
class PresetsManager : private juce::AsyncUpdater
{
public:
    /** Told about loads and dirty changes; called from the last added listener to the first, on
        the message thread. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void presetLoaded (PresetsManager&, const juce::File& preset) = 0;
        virtual void presetDirtyChanged (PresetsManager&, bool isDirty) = 0;
        /** The current preset was replaced without a load (a host restore). */
        virtual void currentPresetChanged (PresetsManager&) {}
        /** A save wrote this preset file: the presets on disk may have changed. */
        virtual void presetSaved (PresetsManager&, const juce::File& /*preset*/) {}
    };

    /** What the save dialogue is opened with. */
    struct SaveDialogueOptions
    {
        juce::String title;
        juce::File startFolder;
        juce::String pattern;
        bool useNativeDialogue = true;
        int flags = 0;
    };

    /** Opens a save dialogue and later calls back on the message thread with the chosen file (an
        empty file when the user cancelled). */
    using SaveDialogueLauncher = std::function<void (const SaveDialogueOptions&, std::function<void (const juce::File&)> onChosen)>;

    /** Tells the user something went wrong, with a title and a message (a save that failed). */
    using AlertLauncher = std::function<void (const juce::String& title, const juce::String& message)>;

    /** Larger files are not presets of ours and are never read. */
    static constexpr juce::int64 largestPresetFileSize = 4 * 1024 * 1024;

    /** Creates the factory, user and designer folders when they are missing. */
    PresetsManager (PluginProcessor&, PresetFolders);
    ~PresetsManager() override;

    void addListener (Listener*);
    void removeListener (Listener*);

    juce::File getCurrentPreset() const { return currentPreset; }
    /** Plain assignment; no listener is told. */
    void setCurrentPreset (juce::File preset) { currentPreset = std::move (preset); }
    /** Takes the current preset from a restored host state: like setCurrentPreset, but the
        listeners hear currentPresetChanged when the file differs. */
    void restoreCurrentPreset (const juce::File& preset);

    bool isDirty() const noexcept { return dirty; }
    /** Tells the listeners when the flag changes: at once on the message thread, otherwise
        through an asynchronous update that reports the flag as it then stands. Never blocks. */
    void setDirty (bool isDirty);
    /** Sets the dirty flag for a change of the state, on whichever thread made it. Each call is
        counted, so that a save writing meanwhile, which may have taken the state before the
        change, leaves the flag set. Never blocks. */
    void markEdited();

    /** Applies a preset file and returns true. A file that is missing, not a regular file (a
        FIFO, a device), not a well-formed XML document of this plug-in, or larger than
        largestPresetFileSize changes nothing, tells no listener and returns false; at most
        largestPresetFileSize bytes are ever read, whatever size the file reports. */
    bool loadPreset (const juce::File& preset);

    /** Writes the current state to the file and returns true when every byte was written; the file
        then becomes the current preset, with reload it is loaded back (applying locks and the
        engine reset), otherwise only the dirty flag is cleared, and the listeners hear
        presetSaved. The state is written to a hidden temporary file beside the preset, which then
        replaces it by a rename, so the preset is whole at every moment.

        Only a preset file is written: a name the menu lists (see PresetFileNames) and, at the
        path, nothing yet or a regular file. When the file is not one, would not load back (larger
        than a preset may be, largestPresetFileSize, or beyond the reader's limits on a document),
        or cannot be written (a name too long for the file system, a missing or read-only folder, a
        full disk) nothing changes: no file is written, replaced or removed, the current preset and
        the dirty flag stay, and the user is told which file could not be written and why (see
        setAlertLauncher).

        A change marked (markEdited) on another thread while a save without reload runs leaves
        the flag set whenever the file may lack it. */
    bool savePreset (const juce::File& preset, bool reload);

    /** Saves over the current preset (without reloading it). When there is none, nothing happens;
        when it is no longer a file to save into (deleted, its folder gone or unreadable, replaced
        by a folder or a FIFO since the menu was built) the user is told which file and why. */
    void saveCurrentPreset();

    /** Opens the asynchronous "save..." dialogue; the chosen file is handed to saveChosenFile. */
    void savePresetAs();

    /** Replaces the framework's file chooser as the save dialogue (a dialogue cannot be answered
        without a user); an empty function restores the file chooser. */
    void setSaveDialogueLauncher (SaveDialogueLauncher launcher) { saveDialogueLauncher = std::move (launcher); }

    /** What the save dialogue does with the file the user chose (an empty file: cancelled). A name
        without the preset extension (in any letter case) gets it added; when a file of that longer
        name exists already, which the dialogue did not ask about, nothing is written and the user
        is told, so that no other file is ever replaced unasked. */
    void saveChosenFile (const juce::File& chosen);

    /** Replaces the framework's alert window, through which a failed save is reported (tests have
        no one to dismiss it); an empty function restores the alert window. */
    void setAlertLauncher (AlertLauncher launcher) { alertLauncher = std::move (launcher); }

    /** Where the next save dialogue starts. */
    juce::File getLastSaveFolder() const { return lastSaveFolder; }

    /** An existing preset file: a visible, regular file (or a link to one) whose name the menu
        lists (see PresetFileNames). */
    bool isPresetFile (const juce::File&) const;
    /** Empty when the file can be a preset, now or once saved: a name the menu lists and, at the
        path, nothing yet or a visible regular file (or a link to one). Otherwise why not, in
        words for the user. */
    juce::String whyNotAPresetFile (const juce::File&) const;
    /** True when the menu lists a file of this name (no path; see PresetFileNames). */
    bool isPresetFileName (const juce::String& fileName) const;
    /** A preset file below the folder (hidden files not counted), as far as PresetFolderTree walks. */
    bool folderContainsPresets (const juce::File& folder) const;

private:
    void handleAsyncUpdate() override;
    void launchFileChooser (const SaveDialogueOptions&, std::function<void (const juce::File&)> onChosen);
    void tellListenersDirtyChanged (bool isDirty);
    void tellListenersLoaded (const juce::File& preset);
    void tellListenersCurrentPresetChanged();
    void tellListenersSaved (const juce::File& preset);
    juce::Result writePresetFile (const juce::File& preset) const;
    void tellSaveFailed (const juce::File& preset, const juce::String& reason);

    /** The listeners are editor components: only the message thread may call them, and only it
        adds and removes them. On the message thread tellNow runs at once; on any other,
        markPending notes the news for the next asynchronous update to pass on. */
    template <typename TellNow, typename MarkPending>
    void tellOnTheMessageThread (TellNow&& tellNow, MarkPending&& markPending)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
        {
            tellNow();
        }
        else
        {
            markPending();
            triggerAsyncUpdate();
        }
    }

    // What happened on another thread, for the next asynchronous update to pass on.
    std::atomic<bool> dirtyChangePending { false }, currentPresetChangePending { false };

    // Changes marked so far; a save compares the count before the state is taken with the count
    // once the flag is cleared.
    std::atomic<juce::uint32> editCount { 0 };
    juce::CriticalSection pendingFilesLock;
    juce::Array<juce::File> pendingLoads, pendingSaves;

    std::unique_ptr<juce::FileChooser> saveChooser;
    SaveDialogueLauncher saveDialogueLauncher;
    AlertLauncher alertLauncher;
    juce::ListenerList<Listener> listeners;
    PluginProcessor& processor;

public:
    // Read directly by the presets bar and the host state.
    PresetFolders folders;
    juce::File currentPreset;
    std::atomic<bool> dirty { false };

private:
    juce::File lastSaveFolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsManager)
};

} // namespace vl::pluginCore
