// The product's font files, handed to the core, which loads them into the interface's typefaces.

#include <BinaryData.h>
#include <vl_plugin_core/vl_plugin_core.h>

namespace vl::pluginCore
{

EmbeddedFontFiles getEmbeddedFontFiles()
{
    return { { BinaryData::Barlow_400Regular_ttf, (size_t) BinaryData::Barlow_400Regular_ttfSize },
             { BinaryData::Barlow_600SemiBold_ttf, (size_t) BinaryData::Barlow_600SemiBold_ttfSize },
             { BinaryData::Barlow_700Bold_ttf, (size_t) BinaryData::Barlow_700Bold_ttfSize },
             // Barlow Mono is not published in any registry we build from; JetBrains Mono Medium is
             // the monospaced face of the same weight that takes its place.
             { BinaryData::JetBrainsMonoMedium_ttf, (size_t) BinaryData::JetBrainsMonoMedium_ttfSize } };
}

} // namespace vl::pluginCore
