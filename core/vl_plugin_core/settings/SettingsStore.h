#pragma once

namespace vl::pluginCore
{

/** The per-user settings of every plug-in instance in the process, kept in one properties file
    whose single property "settings" holds the XML text of `settingsTree`.

    The framework's properties file parses the whole file as it is made, and its parser is not
    made for damaged input; so the file is checked first, and one that is not a sound properties
    file is set aside under a name of its own (Novu.settings.damaged) for the user to recover
    what they can, and the store starts from defaults.

    Processors and editors each hold a juce::SharedResourcePointer<SettingsStore>: the first share
    reads the file, the last one writes it, and only when a setting changed meanwhile. Values that
    instances write in between stay in memory, so the file is touched at most once per lifetime.

    `settingsTree` has no lock of its own: read and write it on the message thread only.
*/
class SettingsStore : public juce::PropertiesFile
{
public:
    SettingsStore();
    ~SettingsStore() override;

    /** Where the settings live: <user application data>/Velmor/Novu/Novu.settings. */
    static juce::File getSettingsFile();
    static juce::PropertiesFile::Options getFileOptions();

    static const juce::Identifier settingsId;
    static const juce::Identifier checkForUpdatesId;
    static const juce::Identifier lastVersionCheckId;
    static const juce::Identifier lastChangeLogTimeId;
    static constexpr const char* defaultWidthKey = "defaultWidth";
    static constexpr const char* defaultHeightKey = "defaultHeight";

    juce::ValueTree settingsTree { settingsId };

private:
    struct FileToRead
    {
        juce::File file;
        juce::PropertiesFile::Options options;
    };

    explicit SettingsStore (const FileToRead&);
    static FileToRead checkSettingsFile();

    juce::ValueTree treeAsRead;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsStore)
};

} // namespace vl::pluginCore
