#pragma once

namespace vl::pluginCore
{

/** Where a product keeps its presets: three folders, the Init preset and the preset extension. */
struct PresetFolders
{
    juce::File factoryFolder;
    juce::File userFolder;
    juce::File designerFolder;
    juce::File initPresetFile;    ///< only named; nothing creates it
    juce::String presetExtension; ///< with its dot, e.g. ".vlpreset"
};

} // namespace vl::pluginCore
