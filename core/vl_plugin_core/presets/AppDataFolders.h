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

/** True when a file (not a folder, not hidden) matching the wildcard, letter case ignored, lies
    anywhere below `folder`. */
bool containsFilesMatching (const juce::File& folder, const juce::String& wildcard);

/** The file at `relativePath` ('/'-separated) below `folder`, with "." and ".." segments resolved;
    the empty file when the path is empty, absolute, or leads out of the folder or to the folder
    itself. Paths that come from outside (host states) pass through this before they are used. */
juce::File getFileInsideFolder (const juce::File& folder, const juce::String& relativePath);

} // namespace vl::pluginCore
