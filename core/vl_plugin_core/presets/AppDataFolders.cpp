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
    // The same bounded walk as the presets menu's: links to folders already seen (loops, a link to
    // the root of the disk) cannot keep it going.
    const auto matchesWildcard = [&wildcard] (const juce::String& name) { return name.matchesWildcard (wildcard, true); };
    return PresetFolderTree ({ folder }, matchesWildcard, PresetFolderTree::stopAtFirstMatch).getNumMatches() > 0;
}

juce::File getFileInsideFolder (const juce::File& folder, const juce::String& relativePath)
{
    if (folder == juce::File() || relativePath.isEmpty() || platform::isPathSeparator (relativePath[0]))
        return {};

    const auto folderPath = platform::getFullPathName (folder.getFullPathName());

    if (folderPath.isEmpty())
        return {};

    // The segments are joined as they are: the framework's getChildFile would read a "~" or
    // "~user" segment as a home folder and, on Windows, a drive or UNC segment as a path of its own.
    juce::StringArray segments;

    for (auto segment = relativePath.getCharPointer(); ! segment.isEmpty();)
    {
        auto end = segment;

        while (! end.isEmpty() && ! platform::isPathSeparator (*end))
            ++end;

        const juce::String name (segment, end);
        segment = end.isEmpty() ? end : end + 1;

        if (name.isEmpty() || name == ".")
            continue;

        if (name == "..")
        {
            if (segments.isEmpty())
                return {};

            segments.remove (segments.size() - 1);
            continue;
        }

#if JUCE_WINDOWS
        // A drive ("C:") or a stream name never belongs to a path below a folder.
        if (name.containsChar (':'))
            return {};
#endif

        segments.add (name);
    }

    if (segments.isEmpty())
        return {};

    const auto separator = juce::File::getSeparatorString();
    const auto joined = folderPath + (folderPath.endsWith (separator) ? "" : separator) + segments.joinIntoString (separator);

    // What the system makes of the path decides, not its text.
    const auto resolved = platform::getFullPathName (joined);

    if (! platform::isPathInsideFolder (resolved, folderPath))
        return {};

    return juce::File (resolved);
}

} // namespace vl::pluginCore
