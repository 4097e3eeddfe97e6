namespace vl::pluginCore
{

namespace
{
constexpr const char* allUsersMacPrefix = "/Library/Application Support/Velmor/";
constexpr const char* oneUserMacPrefix = "~/Library/Application Support/Velmor/";

/** The text from `prefixLength` on, as a file below `folder` (empty when it leads elsewhere). */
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

    // The path as the system reads it ("." and ".." resolved, drives and UNC paths as they are),
    // empty when it is not absolute; it must lie inside one of the folders.
    const auto resolved = platform::getFullPathName (path);

    if (resolved.isEmpty())
        return {};

    for (const auto& folder : { folders.factoryFolder, folders.userFolder, folders.designerFolder })
        if (folder != juce::File() && platform::isPathInsideFolder (resolved, platform::getFullPathName (folder.getFullPathName())))
            return juce::File (resolved);

    return {};
}

} // namespace vl::pluginCore
