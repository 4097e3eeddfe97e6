#pragma once

#include <vl_plugin_core/vl_plugin_core.h>

namespace novu::test
{
/** The four ways bytes from outside reach the plug-in's readers of stored data, handed over as a
    host and the file system hand them: the host's state blob, a preset file, the settings file and
    the Standalone application's settings file.
    The fuzz targets (tests/fuzz) and the replay of their corpora (StoredDataCorpusTest) both drive
    their inputs through these, so that what the fuzzers found is replayed on the same paths.

    Call on the message thread, with the application-data folders redirected (ScopedDataRoot). */
class StoredDataPaths
{
public:
    /** The bytes as the host's state blob. */
    static void restoreHostState (juce::AudioProcessor&, const void* data, size_t numBytes);

    /** The bytes as a preset file in the user preset folder, loaded and deleted again; what
        loadPreset returned. */
    static bool loadPresetFile (vl::pluginCore::PresetsManager&, const void* data, size_t numBytes);

    /** The bytes as the settings file, read by a store made and destroyed here; the settings tree
        the store started from. Afterwards the settings folder holds no file, neither the settings
        file nor any the store wrote or set aside, so that every input starts from the same folder. */
    static juce::ValueTree readSettingsFile (const void* data, size_t numBytes);

    /** What the Standalone application's settings made of a file. */
    struct StandaloneReading
    {
        /** The values read. Their keys keep their letter case, as the settings' own do: a
            default array would ignore it, and assigning to one keeps that. */
        juce::StringPairArray values { false };
        bool setAside = false;     ///< the file was set aside as damaged
        bool keptItsBytes = false; ///< the file set aside holds the bytes as they were
        bool savedAlike = false;   ///< saved and read again, the values came back the same
    };

    /** The bytes as the Standalone application's settings file, read as its window and plug-in
        holder read it (the audio set-up through the framework's parser, the plug-in's state from
        base64, the window's position), then saved and read again by a new object. Afterwards the
        settings folder holds no file. */
    static StandaloneReading readStandaloneSettingsFile (const void* data, size_t numBytes);

private:
    /** Replaces the file with exactly these bytes, an empty file included. */
    static void writeFile (const juce::File&, const void* data, size_t numBytes);
};
} // namespace novu::test
