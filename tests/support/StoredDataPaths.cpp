#include "StoredDataPaths.h"

#include <cstring>

namespace novu::test
{
void StoredDataPaths::restoreHostState (juce::AudioProcessor& processor, const void* data, size_t numBytes)
{
    processor.setStateInformation (data, (int) juce::jmin (numBytes, (size_t) std::numeric_limits<int>::max()));
}

bool StoredDataPaths::loadPresetFile (vl::pluginCore::PresetsManager& manager, const void* data, size_t numBytes)
{
    const auto preset = manager.folders.userFolder.getChildFile ("Stored input" + manager.folders.presetExtension);
    writeFile (preset, data, numBytes);
    const auto loaded = manager.loadPreset (preset);
    preset.deleteFile();
    return loaded;
}

juce::ValueTree StoredDataPaths::readSettingsFile (const void* data, size_t numBytes)
{
    const auto settingsFile = vl::pluginCore::SettingsStore::getSettingsFile();
    writeFile (settingsFile, data, numBytes);

    juce::ValueTree tree;

    {
        vl::pluginCore::SettingsStore store;
        tree = store.settingsTree.createCopy();
    }

    for (const auto& file : settingsFile.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        file.deleteFile();

    return tree;
}

StoredDataPaths::StandaloneReading StoredDataPaths::readStandaloneSettingsFile (const void* data, size_t numBytes)
{
    const auto folder = vl::pluginCore::platform::getUserApplicationDataFolder().getChildFile ("Standalone");
    const auto settingsFile = folder.getChildFile (vl::pluginCore::StandaloneAppSettings::getDefaultFile().getFileName());
    writeFile (settingsFile, data, numBytes);

    StandaloneReading reading;

    {
        vl::pluginCore::StandaloneAppSettings settings (settingsFile);
        reading.values = settings.getAllProperties();

        // What the framework's holder and window read; every value as XML too, as "audioSetup" is.
        for (const auto& key : reading.values.getAllKeys())
            juce::ignoreUnused (settings.getXmlValue (key));

        juce::MemoryBlock state;
        juce::ignoreUnused (state.fromBase64Encoding (settings.getValue ("filterState")),
                            settings.getBoolValue ("shouldMuteInput", true),
                            settings.getIntValue ("windowX", -100));

        const auto setAside = settingsFile.getSiblingFile (settingsFile.getFileName() + ".damaged");
        reading.setAside = setAside.existsAsFile();

        if (reading.setAside)
        {
            juce::MemoryBlock bytes;
            setAside.loadFileAsData (bytes);
            // The framework's comparison hands memcmp the null data of an empty block.
            reading.keptItsBytes = bytes.getSize() == numBytes && (numBytes == 0 || std::memcmp (bytes.getData(), data, numBytes) == 0);
        }

        // A change from the window and a save, as when the application quits.
        settings.setValue ("windowX", 123);
        settings.save();
    }

    {
        vl::pluginCore::StandaloneAppSettings settings (settingsFile);
        auto expected = reading.values;
        expected.set ("windowX", "123");
        reading.savedAlike = settings.getAllProperties() == expected;
    }

    folder.deleteRecursively();
    return reading;
}

void StoredDataPaths::writeFile (const juce::File& file, const void* data, size_t numBytes)
{
    // replaceWithData would delete the file for an empty input rather than leave an empty file.
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    jassert (out.openedOk());

    if (numBytes > 0)
        out.write (data, numBytes);
}
} // namespace novu::test
