#include "NovuAudioProcessor.h"
#include "NovuPresetFolders.h"

namespace
{
constexpr const char* makerSite = "https://www.velmor-audio.example";
}

NovuAudioProcessor::NovuAudioProcessor()
    : vl::pluginCore::PluginProcessor (createParameterLayout(), createPresetFolders())
{
    localisedStrings.setLanguage ("en");
}

bool NovuAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    const auto in = layouts.getMainInputChannelSet();
    return out == juce::AudioChannelSet::stereo()
           && (in == juce::AudioChannelSet::stereo() || in == juce::AudioChannelSet::mono());
}

juce::String NovuAudioProcessor::getUpdateUrl() const
{
    return juce::String (makerSite) + "/releaseNotes/novu";
}

juce::String NovuAudioProcessor::getProductPageUrl() const
{
    return juce::String (makerSite) + "/product/novu";
}

void NovuAudioProcessor::prepareAudio (double, int) {}

juce::String NovuAudioProcessor::getVersionText() const
{
    juce::String text;
    text << "v" << getVersionString() << " - " << juce::AudioProcessor::getWrapperTypeDescription (wrapperType);

    if (isBetaVersion())
        text << " Beta";

    return text;
}

vl::pluginCore::PluginProcessor* createPluginProcessor()
{
    return new NovuAudioProcessor();
}
