/*
 * Records every entry below a folder, keyed by its path relative to the folder, so that two
 * snapshots can be compared with ==. Directory entries are classified from their own status: links
 * first, then folders, regular files and anything else.
 */
#include "FolderSnapshot.h"

#include <filesystem>

namespace novu::test
{
std::map<juce::String, juce::String> snapshotOf (const juce::File& folder)
{
    namespace fs = std::filesystem;
    std::map<juce::String, juce::String> entries;
    const fs::path root (folder.getFullPathName().toStdString());
    std::error_code error;

    // The loop stops at the first error, including one from opening the root, so a missing folder
    // gives an empty map rather than a throw.
    for (fs::recursive_directory_iterator it (root, error), end; ! error && it != end; it.increment (error))
    {
        const auto relative = juce::String (it->path().lexically_relative (root).string());
        const auto status = it->symlink_status();

        // symlink_status describes the link itself, so a link to a folder is recorded as a link
        // and not descended into.
        if (fs::is_symlink (status))
            entries[relative] = "link to " + juce::String (fs::read_symlink (it->path()).string());
        else if (fs::is_directory (status))
            entries[relative] = "folder";
        else if (fs::is_regular_file (status))
            entries[relative] = juce::File (juce::String (it->path().string())).loadFileAsString();
        else
            entries[relative] = "special";
    }

    return entries;
}
} // namespace novu::test
