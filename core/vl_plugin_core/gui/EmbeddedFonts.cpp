#include <BinaryData.h>

namespace vl::pluginCore
{

namespace
{
juce::Font loadEmbeddedFont (const char* data, int size)
{
    return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
}
} // namespace

EmbeddedFonts::EmbeddedFonts()
    : regular (loadEmbeddedFont (BinaryData::Barlow_400Regular_ttf, BinaryData::Barlow_400Regular_ttfSize)),
      semiBold (loadEmbeddedFont (BinaryData::Barlow_600SemiBold_ttf, BinaryData::Barlow_600SemiBold_ttfSize)),
      bold (loadEmbeddedFont (BinaryData::Barlow_700Bold_ttf, BinaryData::Barlow_700Bold_ttfSize)),
      // Barlow Mono is not published in any registry we build from; JetBrains Mono Medium is the
      // monospaced face of the same weight that takes its place.
      monoMedium (loadEmbeddedFont (BinaryData::JetBrainsMonoMedium_ttf, BinaryData::JetBrainsMonoMedium_ttfSize))
{
}

} // namespace vl::pluginCore
