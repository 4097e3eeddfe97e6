namespace vl::pluginCore::platform
{

namespace
{
    constexpr const char* commonApplicationDataPath = "/usr/share";

    /** The redirected root, when the environment asks for one. */
    juce::File getRedirectedDataRoot()
    {
        const auto root = juce::SystemStats::getEnvironmentVariable (dataRootVariable, {});

        if (root.isEmpty() || ! juce::File::isAbsolutePath (root))
            return {};

        return juce::File (root);
    }
} // namespace

juce::File getUserApplicationDataFolder()
{
    if (const auto root = getRedirectedDataRoot(); root != juce::File())
        return root.getChildFile ("user");

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File getCommonApplicationDataFolder()
{
    if (const auto root = getRedirectedDataRoot(); root != juce::File())
        return root.getChildFile ("common");

    return juce::File (commonApplicationDataPath);
}

bool pathExists (const juce::File& file)
{
    return file != juce::File() && file.exists();
}

} // namespace vl::pluginCore::platform
