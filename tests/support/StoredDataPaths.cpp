#include "StoredDataPaths.h"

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
