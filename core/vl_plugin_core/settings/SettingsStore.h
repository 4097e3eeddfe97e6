#pragma once

namespace vl::pluginCore
{

/** The per-user settings of every plug-in instance in the process, kept in one properties file
    whose single property "settings" holds the XML text of `settingsTree`.

    The file is in the framework's properties format but read by our strict reader alone
    (StrictPropertiesFile): one that is not a sound settings file, in its format or in the
    settings text it stores, is set aside under a name of its own (Novu.settings.damaged) for the
    user to recover what they can, and the store starts from defaults.

    Processors and editors each hold a juce::SharedResourcePointer<SettingsStore>: the first share
    reads the file, the last one writes it, and only when a setting changed meanwhile. Values that
    instances write in between stay in memory, so the file is touched at most once per lifetime.

    `settingsTree` has no lock of its own: read and write it on the message thread only.
*/
class SettingsStore : public StrictPropertiesFile
{
public:
    SettingsStore();
    ~SettingsStore() override;

    /** Where the settings live: <user application data>/Velmor/Novu/Novu.settings. */
    static juce::File getSettingsFile();

    /** The options of a framework's properties file for the same file and format. */
    static juce::PropertiesFile::Options getFileOptions();

    static const juce::Identifier settingsId;
    static const juce::Identifier checkForUpdatesId;
    static const juce::Identifier lastVersionCheckId;
    static const juce::Identifier lastChangeLogTimeId;
    static constexpr const char* defaultWidthKey = "defaultWidth";
    static constexpr const char* defaultHeightKey = "defaultHeight";

    juce::ValueTree settingsTree { settingsId };

private:
    juce::ValueTree treeAsRead;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsStore)
};

} // namespace vl::pluginCore
