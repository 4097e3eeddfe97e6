#include "HostedNovu.h"

#include <gtest/gtest.h>

namespace novu::test
{
namespace
{
/** What the framework's VST3 hosting takes: the bundle folder on Linux, but on Windows only the
    DLL inside it. */
juce::File getFileToHost()
{
#if JUCE_WINDOWS
    return getBuiltVst3Binary();
#else
    return getBuiltVst3Bundle();
#endif
}

/** The bundle's description, found once, and one instance kept alive for the whole run.

    Loading the bundle and starting the plug-in's own message thread (which opens its X
    connection) takes most of a second; a host pays that once, when the first instance appears.
    Keeping one idle instance alive lets the tests create as many more as they like at the cost
    a host pays for its second and later instances.

    The test framework deletes its environments only after the GUI runtime has shut down, when the
    leak detector has already counted what is still alive: TearDown releases everything the cache
    holds, so that whatever the detector reports then is a real leak. */
class HostedNovuCache : public ::testing::Environment
{
public:
    static HostedNovuCache& get()
    {
        static auto* cache = static_cast<HostedNovuCache*> (::testing::AddGlobalTestEnvironment (new HostedNovuCache()));
        return *cache;
    }

    const juce::PluginDescription* getDescription()
    {
        if (! description.has_value())
        {
            juce::VST3PluginFormat vst3;
            juce::OwnedArray<juce::PluginDescription> types;
            vst3.findAllTypesForFile (types, getFileToHost().getFullPathName());
            description = types.isEmpty() ? juce::PluginDescription() : *types[0];
            found = ! types.isEmpty();
        }

        return found ? &*description : nullptr;
    }

    std::unique_ptr<juce::AudioPluginInstance> create (double sampleRate, int blockSize, juce::String& error)
    {
        auto* desc = getDescription();

        if (desc == nullptr)
        {
            error = "no plug-in found in " + getFileToHost().getFullPathName();
            return {};
        }

        if (formats == nullptr)
        {
            formats = std::make_unique<juce::AudioPluginFormatManager>();
            formats->addDefaultFormats();
        }

        if (keepAlive == nullptr)
            keepAlive = formats->createPluginInstance (*desc, 48000.0, 512, error);

        return formats->createPluginInstance (*desc, sampleRate, blockSize, error);
    }

    void TearDown() override
    {
        keepAlive.reset();
        formats.reset();
        description.reset();
        found = false;
    }

private:
    std::unique_ptr<juce::AudioPluginFormatManager> formats;
    std::optional<juce::PluginDescription> description;
    bool found = false;
    std::unique_ptr<juce::AudioPluginInstance> keepAlive;
};

// Registered before main runs the tests, so that its TearDown comes while the framework lives.
[[maybe_unused]] const auto& registeredCache = HostedNovuCache::get();
} // namespace

#if ! JUCE_WINDOWS
juce::File getBuiltVst3Binary()
{
 #ifdef NOVU_VST3_BINARY
    return juce::File (NOVU_VST3_BINARY);
 #else
    return {};
 #endif
}
#endif

juce::File getBuiltVst3Bundle()
{
    // <bundle>/Contents/<architecture>/<binary>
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
