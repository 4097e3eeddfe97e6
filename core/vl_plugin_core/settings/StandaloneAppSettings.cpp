namespace vl::pluginCore
{

StandaloneAppSettings::StandaloneAppSettings() : StandaloneAppSettings (getDefaultFile()) {}

StandaloneAppSettings::StandaloneAppSettings (const juce::File& file)
    : StrictPropertiesFile ({ file, largestFileSize, millisecondsBeforeSaving })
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
