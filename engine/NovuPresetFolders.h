#pragma once

#include <vl_plugin_core/vl_plugin_core.h>

/** Novu's preset folders below the application-data folders:
    <common>/Velmor/Novu/presets (factory), <user>/Velmor/Novu/presets (user) and
    <common>/Velmor/Novu/DesignersPresets (designer), with the factory "Init.vlpreset".
    Each folder function creates the folders on its way when they are missing. */
vl::pluginCore::PresetFolders createPresetFolders();

juce::File getUserProductFolder (const juce::String& maker, const juce::String& product);
juce::File getCommonProductFolder (const juce::String& maker, const juce::String& product);
juce::File getUserPresetsFolder (const juce::String& maker, const juce::String& product);
juce::File getDesignerPresetsFolder (const juce::String& maker, const juce::String& product);
juce::File getFactoryPresetsFolder (const juce::String& maker, const juce::String& product);
