#pragma once

namespace vl::pluginCore::platform
{

/** Name of the environment variable that redirects both application-data roots below one folder
    (its "user" and "common" children). Test runs and sandboxed installs set it so that nothing is
    written to the real home or system folders. */
constexpr const char* dataRootVariable = "NOVU_DATA_ROOT";

/** The per-user application-data folder: on Windows the roaming application data (%APPDATA%),
    elsewhere the framework's user application-data directory ($XDG_CONFIG_HOME, else ~/.config).
    Empty when it cannot be determined. */
juce::File getUserApplicationDataFolder();

/** The all-users application-data folder: on Windows the common application data (%PROGRAMDATA%),
    elsewhere /usr/share, where packages install shared read-only data (factory and designer
    presets). Normal users usually cannot create folders there, and the callers tolerate that.
    Empty when it cannot be determined. */
juce::File getCommonApplicationDataFolder();

/** True when a file-system object (file, folder or anything else) exists at the path. */
bool pathExists (const juce::File&);

} // namespace vl::pluginCore::platform
