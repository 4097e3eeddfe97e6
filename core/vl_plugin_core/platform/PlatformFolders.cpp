/*
 * Finds the per-user and all-users application-data folders and tells whether anything exists at a
 * path. When the data-root environment variable holds an absolute path, both folders become its
 * "user" and "common" children. Otherwise Windows asks the shell, and other systems use the
 * framework's user directory and a fixed shared path.
 */
#if JUCE_WINDOWS
 #include "WindowsHeaders.h"
#endif

namespace vl::pluginCore::platform
{

namespace
{
#if ! JUCE_WINDOWS
constexpr const char* commonApplicationDataPath = "/usr/share";
#endif

/** The redirected root, when the environment asks for one. */
juce::File getRedirectedDataRoot()
{
    const auto root = juce::SystemStats::getEnvironmentVariable (dataRootVariable, {});

    // A relative value would be read against the working directory, so it is ignored like an empty
    // one; the empty file returned makes both getters fall back to the system folders.
    if (root.isEmpty() || ! juce::File::isAbsolutePath (root))
        return {};

    return juce::File (root);
}
} // namespace

#if JUCE_WINDOWS
namespace
{
constexpr int userApplicationDataId = 26;   // CSIDL_APPDATA: the roaming per-user folder
constexpr int commonApplicationDataId = 35; // CSIDL_COMMON_APPDATA: ProgramData

/** A shell folder, without asking the shell to create it; empty when the shell cannot tell. */
juce::File getShellFolder (int folderId)
{
    WCHAR path[MAX_PATH + 1] = {};

    // FALSE keeps the shell from creating a missing folder; a failed call and an empty result both
    // give the empty file.
    if (! SHGetSpecialFolderPathW (nullptr, path, folderId, FALSE) || path[0] == 0)
        return {};

    return juce::File (juce::String (path));
}
} // namespace

juce::File getUserApplicationDataFolder()
{
    // The redirect is checked first, so when it is set the shell is never asked.
    if (const auto root = getRedirectedDataRoot(); root != juce::File())
        return root.getChildFile ("user");

    return getShellFolder (userApplicationDataId);
}

juce::File getCommonApplicationDataFolder()
{
    if (const auto root = getRedirectedDataRoot(); root != juce::File())
        return root.getChildFile ("common");

    return getShellFolder (commonApplicationDataId);
}

bool pathExists (const juce::File& file)
{
    // GetFileAttributesW succeeds for any kind of object at the path, so folders count as well as
    // files; the empty file is refused first because its path is empty.
    return file != juce::File()
        && GetFileAttributesW (file.getFullPathName().toWideCharPointer()) != INVALID_FILE_ATTRIBUTES;
}
#else
juce::File getUserApplicationDataFolder()
{
    if (const auto root = getRedirectedDataRoot(); root != juce::File())
        return root.getChildFile ("user");

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File getCommonApplicationDataFolder()
{
    if (const auto root = getRedirectedDataRoot(); root != juce::File())
        return root.getChildFile ("common");

    return juce::File (commonApplicationDataPath);
}

bool pathExists (const juce::File& file)
{
    return file != juce::File() && file.exists();
}
#endif

} // namespace vl::pluginCore::platform
