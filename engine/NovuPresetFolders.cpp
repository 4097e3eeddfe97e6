/*
 * Builds preset folder paths under the user and common application-data folders, adding the maker
 * and product names and passing each step through ensureFolderExists. Each getter rebuilds its
 * whole chain from the root, so none depends on another having been called first.
 * createPresetFolders gathers the factory, user and designer folders, the init preset file and the
 * extension into one PresetFolders value.
 */
#include "NovuPresetFolders.h"

namespace
{
constexpr const char* presetsFolderName = "presets";
constexpr const char* designerPresetsFolderName = "DesignersPresets";
constexpr const char* initPresetName = "Init.vlpreset";
constexpr const char* presetExtension = ".vlpreset";

juce::File ensuredChild (const juce::File& parent, const juce::String& name)
{
    return vl::pluginCore::ensureFolderExists (parent.getChildFile (name));
}
} // namespace

juce::File getUserProductFolder (const juce::String& maker, const juce::String& product)
{
    // The chain runs root, then maker, then product, giving <user app data>/maker/product.
    return ensuredChild (ensuredChild (vl::pluginCore::getUserAppDataFolder(), maker), product);
}

juce::File getCommonProductFolder (const juce::String& maker, const juce::String& product)
{
    return ensuredChild (ensuredChild (vl::pluginCore::getCommonAppDataFolder(), maker), product);
}

juce::File getUserPresetsFolder (const juce::String& maker, const juce::String& product)
{
    return ensuredChild (getUserProductFolder (maker, product), presetsFolderName);
}

juce::File getDesignerPresetsFolder (const juce::String& maker, const juce::String& product)
{
    return ensuredChild (getCommonProductFolder (maker, product), designerPresetsFolderName);
}

juce::File getFactoryPresetsFolder (const juce::String& maker, const juce::String& product)
{
    // Factory and user presets share the folder name "presets"; only the common versus user root
    // tells them apart.
    return ensuredChild (getCommonProductFolder (maker, product), presetsFolderName);
}

vl::pluginCore::PresetFolders createPresetFolders()
{
    const juce::String maker (vl::pluginCore::identity::companyName);
    const juce::String product (vl::pluginCore::identity::pluginName);

    vl::pluginCore::PresetFolders folders;
    folders.factoryFolder = getFactoryPresetsFolder (maker, product);
    folders.userFolder = getUserPresetsFolder (maker, product);
    folders.designerFolder = getDesignerPresetsFolder (maker, product);
    // The init preset sits in the factory folder. getChildFile only forms the path, so this line
    // neither creates nor checks the file.
    folders.initPresetFile = getFactoryPresetsFolder (maker, product).getChildFile (initPresetName);
    folders.presetExtension = presetExtension;
    return folders;
}
