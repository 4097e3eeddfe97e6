#pragma once

#include <vl_plugin_core/vl_plugin_core.h>

namespace novu::test
{
/** The four ways bytes from outside reach the plug-in's readers of stored data, handed over as a
    host and the file system hand them: the host's state blob, a preset file, the settings file and
    the Standalone application's settings file.
    The fuzz targets (tests/fuzz) and the replay of their corpora (StoredDataCorpusTest) both drive
    their inputs through these, so that what the fuzzers found is replayed on the same paths.

    Each takes its input through expand() first, so that an input of a few kilobytes can stand for
    data at the readers' limits.

    Call on the message thread, with the application-data folders redirected (ScopedDataRoot). */
class StoredDataPaths
{
public:
    /** The bytes an input stands for: the input itself, unless it starts with the line
        "#repeat N" (N from 1 to 4194304), followed by text in which one part stands between "#{"
        and "#}". That part then stands N times in a row, each time with "#i" in it replaced by
        the number of the copy (0, 1, 2 and so on). An input that starts so but is not of that
        form, or whose expansion is larger than 9 MiB, stands for itself. */
    static juce::MemoryBlock expand (const void* data, size_t numBytes);

    /** The bytes as the host's state blob; true when the state the processor then writes reads
        back as a host state. */
    static bool restoreHostState (juce::AudioProcessor&, const void* data, size_t numBytes);

    /** The bytes as a preset file in the user preset folder, loaded and deleted again; what
        loadPreset returned. */
    static bool loadPresetFile (vl::pluginCore::PresetsManager&, const void* data, size_t numBytes);

    /** What the settings store made of a file. */
    struct SettingsReading
    {
        juce::ValueTree tree;                   ///< the settings tree the store started from
        juce::StringPairArray values { false }; ///< the values read, the settings' text among them
        bool setAside = false;                  ///< the file was set aside as damaged
        bool savedAlike = false;                ///< changed and saved, then read again, every value came back (see readSettingsFile)
    };

    /** The bytes as the settings file, read by a store made here, whose tree is then changed as an
        instance changes it and saved as the store goes; a new store then reads the file again. That
        came back alike when it gave the values the first read besides the settings and the changed
        tree, or, should the save have left the file as it was, what the first read gave.
        Afterwards the settings folder holds no file, neither the settings file nor any the stores
        wrote or set aside, so that every input starts from the same folder. */
    static SettingsReading readSettingsFile (const void* data, size_t numBytes);

    /** What the Standalone application's settings made of a file. */
    struct StandaloneReading
    {
        /** The values read. Their keys keep their letter case, as the settings' own do: a
            default array would ignore it, and assigning to one keeps that. */
        juce::StringPairArray values { false };
        bool setAside = false;     ///< the file was set aside as damaged
        bool keptItsBytes = false; ///< the file set aside holds the bytes as they were
        bool savedAlike = false;   ///< saved and read again, the values came back (see readStandaloneSettingsFile)
    };

    /** The bytes as the Standalone application's settings file, read as its window and plug-in
        holder read it (the audio set-up through the framework's parser, the plug-in's state from
        base64, the window's position), then given every value the window and the holder write
        (writeAsTheStandaloneQuits) and saved, as when the application quits, and read again by a new object. That came
        back alike when it gave the values read with those written, or, should the save have said
        it could not write the file, the file kept its bytes and gave the values read. Afterwards
        the settings folder holds no file. */
    static StandaloneReading readStandaloneSettingsFile (const void* data, size_t numBytes);

    /** The settings store's values besides the settings, which the store keeps as its tree. */
    static juce::StringPairArray valuesBesideTheSettings (vl::pluginCore::SettingsStore&);

    /** Gives the settings every value the Standalone's window and plug-in holder write as the
        application quits: the window's position, an audio set-up, the mute flag, the plug-in's
        state in base64 (made by a processor the first call makes) and the last state file. */
    static void writeAsTheStandaloneQuits (juce::PropertySet& settings);

    /** An audio set-up as the framework's device manager stores it in the Standalone's settings. */
    static juce::XmlElement frameworkAudioSetup();

private:
    /** Replaces the file with exactly these bytes, an empty file included. */
    static void writeFile (const juce::File&, const void* data, size_t numBytes);
};
} // namespace novu::test
