namespace vl::pluginCore
{

StandaloneAppSettings::StandaloneAppSettings() : StandaloneAppSettings (getDefaultFile()) {}

namespace
{
// What the framework's standalone window and plug-in holder write.
const char* const applicationKeys[] = { "windowX", "windowY", "audioSetup", "shouldMuteInput", "filterState", "lastStateFile" };
} // namespace

StandaloneAppSettings::StandaloneAppSettings (const juce::File& file)
    : StrictPropertiesFile ({ file, largestFileSize, millisecondsBeforeSaving, juce::StringArray (applicationKeys, (int) std::size (applicationKeys)) })
{
}

juce::File StandaloneAppSettings::getDefaultFile()
{
    // The framework's standalone application's options, for the file it reads.
    juce::PropertiesFile::Options options;
    options.applicationName = identity::pluginName;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
#else
    options.folderName = "";
#endif
    return options.getDefaultFile();
}

} // namespace vl::pluginCore
