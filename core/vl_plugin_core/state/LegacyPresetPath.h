#pragma once

namespace vl::pluginCore
{

/** Resolves the full preset path that older host states kept in the root's "lastPreset"
    attribute, including the macOS forms below "/Library/Application Support/Velmor/" (all users)
    and "~/Library/Application Support/Velmor/" (one user), which map to the Velmor folder of the
    matching application-data folder.

    Only a file inside one of the three preset folders is returned; anything else (a relative
    path, a path that climbs out, a file elsewhere on disk) gives the empty file.
*/
juce::File resolveLegacyPresetPath (const juce::String& storedPath, const PresetFolders&);

} // namespace vl::pluginCore
