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

    // Letter case is ignored, as preset files are recognised by their extension in any case.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", filesOnly))
        if (entry.getFile().getFileName().matchesWildcard (wildcard, true))
            return entry.getFile().existsAsFile();

    return false;
}

juce::File getFileInsideFolder (const juce::File& folder, const juce::String& relativePath)
{
    if (folder == juce::File() || relativePath.isEmpty() || juce::File::isAbsolutePath (relativePath))
        return {};

    juce::StringArray segments;

    for (const auto& segment : juce::StringArray::fromTokens (relativePath, "/", {}))
    {
        if (segment.isEmpty() || segment == ".")
            continue;

        if (segment == "..")
        {
            if (segments.isEmpty())
                return {};

            segments.remove (segments.size() - 1);
            continue;
        }

        segments.add (segment);
    }

    if (segments.isEmpty())
        return {};

    auto file = folder;

    for (const auto& segment : segments)
        file = file.getChildFile (segment);

    return file;
}

} // namespace vl::pluginCore
