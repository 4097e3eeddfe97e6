namespace vl::pluginCore
{

juce::File getUserAppDataFolder()
{
    return platform::getUserApplicationDataFolder();
}

juce::File getCommonAppDataFolder()
{
    return platform::getCommonApplicationDataFolder();
}

juce::File ensureFolderExists (const juce::File& folder)
{
    if (! platform::pathExists (folder))
        folder.createDirectory();

    return folder;
}

juce::File getUserAppDataSubfolder (const juce::String& name)
{
    return ensureFolderExists (getUserAppDataFolder().getChildFile (name));
}

juce::File getCommonAppDataSubfolder (const juce::String& name)
{
    return ensureFolderExists (getCommonAppDataFolder().getChildFile (name));
}

bool containsFilesMatching (const juce::File& folder, const juce::String& wildcard)
{
    if (! folder.isDirectory())
        return false;

    constexpr auto filesOnly = juce::File::findFiles | juce::File::ignoreHiddenFiles;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, wildcard, filesOnly))
        return entry.getFile().existsAsFile();

    return false;
}

} // namespace vl::pluginCore
