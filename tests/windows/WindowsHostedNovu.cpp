// The Windows build's way of loading the built plug-in (declared in support/HostedNovu.h): the
// framework's Windows VST3 hosting takes the DLL inside the bundle, not the bundle folder.

#include "support/HostedNovu.h"
#include "WindowsTestPaths.h"

#include <gtest/gtest.h>

namespace novu::test
{
namespace
{
/** The plug-in's description, found once, and one instance kept alive for the whole run, so that
    later instances cost what a host's second and later instances cost. */
class HostedNovuCache : public ::testing::Environment
{
public:
    static HostedNovuCache& get()
    {
        static auto* cache = static_cast<HostedNovuCache*> (::testing::AddGlobalTestEnvironment (new HostedNovuCache()));
        return *cache;
    }

    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate, int blockSize, juce::String& error)
    {
        if (formats.getNumFormats() == 0)
            formats.addDefaultFormats();

        if (! searched)
        {
            searched = true;
            juce::VST3PluginFormat vst3;
            juce::OwnedArray<juce::PluginDescription> types;
            vst3.findAllTypesForFile (types, getBuiltVst3Binary().getFullPathName());

            if (! types.isEmpty())
                description = *types[0];
        }

        if (! description.has_value())
        {
            error = "no plug-in found in " + getBuiltVst3Binary().getFullPathName();
            return {};
        }

        if (keepAlive == nullptr)
            keepAlive = formats.createPluginInstance (*description, 48000.0, 512, error);

        return formats.createPluginInstance (*description, sampleRate, blockSize, error);
    }

    void TearDown() override { keepAlive.reset(); }

private:
    juce::AudioPluginFormatManager formats;
    std::optional<juce::PluginDescription> description;
    bool searched = false;
    std::unique_ptr<juce::AudioPluginInstance> keepAlive;
};

// Registered before main runs the tests, so that its TearDown comes while the framework lives.
[[maybe_unused]] const auto& registeredCache = HostedNovuCache::get();
} // namespace

juce::File getBuiltVst3Bundle()
{
    // <bundle>/Contents/x86_64-win/Novu.vst3
    return getBuiltVst3Binary().getParentDirectory().getParentDirectory().getParentDirectory();
}

std::unique_ptr<juce::AudioPluginInstance> loadHostedNovu (double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = HostedNovuCache::get().create (sampleRate, blockSize, error);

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
