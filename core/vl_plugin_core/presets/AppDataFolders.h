#pragma once

namespace vl::pluginCore
{

/** The per-user application-data folder (see platform::getUserApplicationDataFolder); empty when
    it cannot be determined. */
juce::File getUserAppDataFolder();

/** The all-users application-data folder (see platform::getCommonApplicationDataFolder). */
juce::File getCommonAppDataFolder();

/** The child `name` of the per-user application-data folder, created when it is missing (a failure
    is ignored: the folder then stays missing). */
juce::File getUserAppDataSubfolder (const juce::String& name);

/** The same below the all-users application-data folder. */
juce::File getCommonAppDataSubfolder (const juce::String& name);

/** `folder`, created when nothing exists at its path yet; a failure is ignored. */
juce::File ensureFolderExists (const juce::File& folder);

/** True when a regular file (or a link to one; not hidden) matching the wildcard, letter case
    ignored, lies below `folder`, as far as PresetFolderTree walks. */
bool containsFilesMatching (const juce::File& folder, const juce::String& wildcard);

/** The file at `relativePath` below `folder`: its segments ('/'-separated, on Windows '\' too) are
    taken literally ("~" is a name like any other), "." and ".." are resolved, and the resulting
    path, as the system reads it, must lie below the folder. The empty file when the path is
    empty or absolute, climbs above the folder, names a drive (Windows), or resolves to the folder
    itself or anywhere outside it. Paths that come from outside (host states) pass through this
    before they are used. */
juce::File getFileInsideFolder (const juce::File& folder, const juce::String& relativePath);

} // namespace vl::pluginCore
