namespace vl::pluginCore
{

namespace
{
constexpr const char* allUsersMacPrefix = "/Library/Application Support/Velmor/";
constexpr const char* oneUserMacPrefix = "~/Library/Application Support/Velmor/";

bool liesInPresetFolders (const juce::File& file, const PresetFolders& folders)
{
    for (const auto& folder : { folders.factoryFolder, folders.userFolder, folders.designerFolder })
        if (folder != juce::File() && file.isAChildOf (folder))
            return true;

    return false;
}

/** The text from `prefixLength` on, as a file below `folder` (".." resolved, never above it). */
juce::String belowFolder (const juce::File& folder, const juce::String& path, size_t prefixLength)
{
    return getFileInsideFolder (folder, path.substring ((int) prefixLength)).getFullPathName();
}
} // namespace

juce::File resolveLegacyPresetPath (const juce::String& storedPath, const PresetFolders& folders)
{
    auto path = storedPath.replaceCharacter ('\\', '/');

    if (path.startsWithIgnoreCase (allUsersMacPrefix))
        path = belowFolder (getCommonAppDataSubfolder (identity::companyName), path, std::strlen (allUsersMacPrefix));
    else if (path.startsWithIgnoreCase (oneUserMacPrefix))
        path = belowFolder (getUserAppDataSubfolder (identity::companyName), path, std::strlen (oneUserMacPrefix));

    if (! path.startsWithChar ('/'))
        return {};

    // Resolve "." and ".." first: the containment test below compares paths as text.
    const auto file = getFileInsideFolder (juce::File ("/"), path.substring (1));
    return liesInPresetFolders (file, folders) ? file : juce::File();
}

} // namespace vl::pluginCore
