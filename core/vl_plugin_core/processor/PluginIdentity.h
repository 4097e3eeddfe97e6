#pragma once

// The product's identity is written once, in its build: the plug-in target's product name, maker
// and version (the CMake project's name and version) and the release's build date reach this
// module as the target's compile definitions.
#if ! (defined(JucePlugin_Name) && defined(JucePlugin_Manufacturer) && defined(JucePlugin_VersionString))
 #error "Compile the core inside a plug-in target: it defines the product's name, maker and version."
#endif
#ifndef VL_PLUGIN_BUILD_DATE
 #error "The plug-in target defines VL_PLUGIN_BUILD_DATE, the release's date as the About box shows it."
#endif

namespace vl::pluginCore::identity
{

constexpr const char* pluginName = JucePlugin_Name;
constexpr const char* companyName = JucePlugin_Manufacturer;
constexpr const char* version = JucePlugin_VersionString;
constexpr const char* buildDate = VL_PLUGIN_BUILD_DATE;

} // namespace vl::pluginCore::identity
