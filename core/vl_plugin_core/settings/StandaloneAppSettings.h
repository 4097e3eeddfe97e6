#pragma once

namespace vl::pluginCore
{

/** The Standalone application's settings (its audio set-up, window position and the plug-in's
    state), in the file where the framework's standalone application keeps them, so that a user's
    set-up is found again: ~/.config/<product>.settings on Linux, <user application
    data>/<product>/<product>.settings on Windows.

    The framework's application reads that file with its own parser; this reads it strictly, sets
    a damaged one aside and hands the framework's window and holder only what our reader read. It
    saves three seconds after the first change not yet saved, and as it goes.
*/
class StandaloneAppSettings : public StrictPropertiesFile
{
public:
    /** The settings in the framework's place for them. */
    StandaloneAppSettings();

    /** The settings in another file. */
    explicit StandaloneAppSettings (const juce::File&);

    /** Where the framework's standalone application keeps its settings. */
    static juce::File getDefaultFile();

    /** Room for the plug-in's state in base64 ("filterState"): the largest state the plug-in
        reads is 4 MiB of text, about 5.6 MB in base64. */
    static constexpr size_t largestFileSize = 8 << 20;

    /** A change is saved this long after the first change not yet saved. */
    static constexpr int millisecondsBeforeSaving = 3000;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneAppSettings)
};

} // namespace vl::pluginCore
