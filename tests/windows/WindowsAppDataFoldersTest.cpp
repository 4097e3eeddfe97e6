// Where Novu keeps its files on Windows: the settings file and the user presets in the per-user
// roaming application data, the factory and designer presets in the all-users application data.

#include "support/HostedNovu.h"

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

namespace
{
/** A folder as Windows names it for this process (Wine sets these variables as Windows does). */
juce::File folderFromEnvironment (const char* variable)
{
    // An unset variable gives a default File, which fails the isDirectory assertions in the tests
    // that follow.
    const auto path = juce::SystemStats::getEnvironmentVariable (variable, {});
    return path.isEmpty() ? juce::File() : juce::File (path);
}

bool dataRootIsRedirected()
{
    // If this variable is set, it redirects the data folders, so each test asserts that it is
    // unset before comparing paths.
    return juce::SystemStats::getEnvironmentVariable (vl::pluginCore::platform::dataRootVariable, {}).isNotEmpty();
}
} // namespace

TEST (WindowsAppDataFolders, TheFoldersAreTheWindowsApplicationDataFolders)
{
    ASSERT_FALSE (dataRootIsRedirected()) << "run without " << vl::pluginCore::platform::dataRootVariable;

    const auto roaming = folderFromEnvironment ("APPDATA");
    const auto programData = folderFromEnvironment ("ProgramData");
    ASSERT_TRUE (roaming.isDirectory()) << roaming.getFullPathName();
    ASSERT_TRUE (programData.isDirectory()) << programData.getFullPathName();

    EXPECT_EQ (vl::pluginCore::platform::getUserApplicationDataFolder().getFullPathName(), roaming.getFullPathName());
    EXPECT_EQ (vl::pluginCore::platform::getCommonApplicationDataFolder().getFullPathName(), programData.getFullPathName());

    EXPECT_TRUE (vl::pluginCore::platform::pathExists (roaming));
    EXPECT_FALSE (vl::pluginCore::platform::pathExists (roaming.getChildFile ("no such folder")));
    // A default-constructed File must count as not existing.
    EXPECT_FALSE (vl::pluginCore::platform::pathExists (juce::File()));
}

TEST (WindowsAppDataFolders, SettingsFileIsWrittenBelowRoamingApplicationData)
{
    ASSERT_FALSE (dataRootIsRedirected());

    // The file is deleted first, so finding it afterwards shows it was written in this test.
    const auto expected = folderFromEnvironment ("APPDATA").getChildFile ("Velmor").getChildFile ("Novu").getChildFile ("Novu.settings");
    ASSERT_EQ (vl::pluginCore::SettingsStore::getSettingsFile().getFullPathName(), expected.getFullPathName());
    expected.deleteFile();

    {
        // The store is released at the closing brace, and the file is checked only after that.
        juce::SharedResourcePointer<vl::pluginCore::SettingsStore> settings;
        settings->settingsTree.setProperty (vl::pluginCore::SettingsStore::checkForUpdatesId, false, nullptr);
    }

    ASSERT_TRUE (expected.existsAsFile());
    // The file is read back with the store's own options; the settings tree is saved as text under
    // "settings", so finding the property name shows the change reached the file.
    juce::PropertiesFile file (expected, vl::pluginCore::SettingsStore::getFileOptions());
    EXPECT_TRUE (file.getValue ("settings").contains ("checkForUpdates")) << file.getValue ("settings");
}

TEST (WindowsAppDataFolders, ANewInstanceCreatesItsPresetFolders)
{
    ASSERT_FALSE (dataRootIsRedirected());

    const auto user = folderFromEnvironment ("APPDATA").getChildFile ("Velmor").getChildFile ("Novu");
    const auto common = folderFromEnvironment ("ProgramData").getChildFile ("Velmor").getChildFile ("Novu");
    // All three preset folders are removed, so finding them afterwards shows that loading an
    // instance created them.
    user.getChildFile ("presets").deleteRecursively();
    common.getChildFile ("presets").deleteRecursively();
    common.getChildFile ("DesignersPresets").deleteRecursively();

    auto plugin = novu::test::loadHostedNovu();
    ASSERT_NE (plugin, nullptr);

    for (auto folder : { user.getChildFile ("presets"), common.getChildFile ("presets"), common.getChildFile ("DesignersPresets") })
        EXPECT_TRUE (folder.isDirectory()) << folder.getFullPathName();
}
