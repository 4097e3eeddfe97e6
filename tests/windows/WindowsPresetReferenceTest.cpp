// A host state's reference to the current preset on Windows, where a path segment may hold either
// separator, a drive or a network share: it names a file inside its preset folder or nothing.

#include "support/HostedNovu.h"
#include "support/HostedState.h"

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

namespace
{
juce::File userPresetFolder()
{
    // Every expected path in the tests below is built from this folder.
    return vl::pluginCore::platform::getUserApplicationDataFolder().getChildFile ("Velmor").getChildFile ("Novu").getChildFile ("presets");
}

/** The path the hosted plug-in's state names as its current preset after restoring a state whose
    reference is `path` below the user folder; "-" when the state names no preset. */
juce::String restoredReference (juce::AudioPluginInstance& plugin, const juce::String& path)
{
    // A minimal state: no locked parameters and a clean current-preset reference with root "USER"
    // and the given path.
    juce::XmlElement xml ("Novu");
    xml.setAttribute ("lockedParams", "");
    auto* lastPreset = xml.createNewChildElement ("lastPreset");
    lastPreset->setAttribute ("root", "USER");
    lastPreset->setAttribute ("path", path);
    lastPreset->setAttribute ("dirty", "0");

    juce::MemoryBlock state;
    juce::AudioProcessor::copyXmlToBinary (xml, state);
    // The state is set and then read back, so the result shows what the plug-in kept rather than
    // what it was given.
    novu::test::HostedState::setProcessorState (plugin, state);

    const auto saved = novu::test::HostedState::getProcessorState (plugin);
    const auto restored = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());

    // "no state" matches no expected value, so an unreadable saved state fails the case.
    if (restored == nullptr)
        return "no state";

    const auto* element = restored->getChildByName ("lastPreset");
    // Gives "-" when the saved state has no lastPreset element, otherwise "root:path", such as
    // "USER:Sub/Warm.vlpreset".
    return element == nullptr ? juce::String ("-") : element->getStringAttribute ("root") + ":" + element->getStringAttribute ("path");
}

struct Case
{
    // The reference as stored in the state, relative to the user folder.
    const char* path;
    const char* inside; // the file below the folder, '\'-separated; nullptr: none
};

// "." and ".." that stay inside are folded away ("Sub\\.\\Deep/../Warm.vlpreset" gives
// "Sub\\Warm.vlpreset"); anything climbing out, any drive with or without a backslash or after a
// segment, a share in either slash style, a leading backslash, or a path ending at the folder
// itself names nothing. "~" is an ordinary segment.
const Case cases[] = {
    { "Sub/Warm.vlpreset", "Sub\\Warm.vlpreset" },
    { "Sub\\Warm.vlpreset", "Sub\\Warm.vlpreset" },
    { "Sub\\.\\Deep/../Warm.vlpreset", "Sub\\Warm.vlpreset" },
    { "~\\Warm.vlpreset", "~\\Warm.vlpreset" },
    { "..\\..\\x.vlpreset", nullptr },
    { "Sub\\..\\..\\x.vlpreset", nullptr },
    { "Sub/..\\../x.vlpreset", nullptr },
    { "C:\\x.vlpreset", nullptr },
    { "C:x.vlpreset", nullptr },
    { "Sub\\C:\\x.vlpreset", nullptr },
    { "\\\\host\\share\\x.vlpreset", nullptr },
    { "//host/share/x.vlpreset", nullptr },
    { "\\x.vlpreset", nullptr },
    { "Sub\\..", nullptr },
};
} // namespace

TEST (WindowsPresetReference, AStoredPathNamesAFileInsideItsFolderOrNothing)
{
    const auto folder = userPresetFolder();

    for (const auto& c : cases)
    {
        const auto resolved = vl::pluginCore::getFileInsideFolder (folder, c.path);
        // When nothing is named the expected value is the empty string, which is the full path of
        // a default juce::File.
        const auto expected = c.inside != nullptr ? folder.getFullPathName() + "\\" + c.inside : juce::String();
        EXPECT_EQ (resolved.getFullPathName(), expected) << c.path;
    }
}

TEST (WindowsPresetReference, TheHostedPluginKeepsOnlyReferencesInsideItsFolders)
{
    auto plugin = novu::test::loadHostedNovu();
    ASSERT_NE (plugin, nullptr);

    for (const auto& c : cases)
    {
        // The plug-in writes references back with '/' separators, so "Sub\\Warm.vlpreset" expects
        // "USER:Sub/Warm.vlpreset"; a rejected path expects the state to name no preset.
        const auto expected = c.inside != nullptr ? "USER:" + juce::String (c.inside).replaceCharacter ('\\', '/') : juce::String ("-");
        EXPECT_EQ (restoredReference (*plugin, c.path), expected) << c.path;
    }
}

TEST (WindowsPresetReference, AnOldStateNamesItsPresetByItsFullWindowsPath)
{
    struct LegacyCase
    {
        juce::String stored;
        bool found;
    };

    const auto folder = userPresetFolder();
    const auto preset = folder.getChildFile ("Old.vlpreset");
    const auto full = preset.getFullPathName();

    // A full path is accepted only when it resolves to Old.vlpreset inside the user folder:
    // forward slashes and a ".." that comes back are fine; climbing above the folder, a system
    // file, a share or a bare name are not.
    const LegacyCase legacyCases[] = {
        { full, true },
        { full.replaceCharacter ('\\', '/'), true },
        { folder.getFullPathName() + "\\Sub\\..\\Old.vlpreset", true },
        { folder.getFullPathName() + "\\..\\..\\Old.vlpreset", false },
        { "C:\\Windows\\win.ini", false },
        { "\\\\host\\share\\Old.vlpreset", false },
        { "Old.vlpreset", false },
    };

    // Only the user folder is set; the other folders keep their defaults.
    vl::pluginCore::PresetFolders folders;
    folders.userFolder = folder;

    for (const auto& c : legacyCases)
        EXPECT_EQ (vl::pluginCore::resolveLegacyPresetPath (c.stored, folders).getFullPathName(), c.found ? full : juce::String()) << c.stored;
}
