#include "HostedNovu.h"

#include <gtest/gtest.h>

namespace novu::test
{
juce::File getBuiltVst3Bundle()
{
#ifdef NOVU_VST3_BINARY
    // <bundle>/Contents/x86_64-linux/Novu.so
    return juce::File (NOVU_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
#else
    return {};
#endif
}

std::unique_ptr<juce::AudioPluginInstance> loadHostedNovu (double sampleRate, int blockSize)
{
    juce::AudioPluginFormatManager formats;
    formats.addDefaultFormats();

    juce::VST3PluginFormat vst3;
    juce::OwnedArray<juce::PluginDescription> types;
    vst3.findAllTypesForFile (types, getBuiltVst3Bundle().getFullPathName());

    if (types.isEmpty())
    {
        ADD_FAILURE() << "no plug-in found in " << getBuiltVst3Bundle().getFullPathName();
        return {};
    }

    juce::String error;
    auto instance = formats.createPluginInstance (*types[0], sampleRate, blockSize, error);

    if (instance == nullptr)
        ADD_FAILURE() << "could not create the plug-in: " << error;

    return instance;
}

juce::AudioProcessorParameter* findParameterByName (juce::AudioProcessor& processor, const juce::String& name)
{
    for (auto* parameter : processor.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}
} // namespace novu::test
