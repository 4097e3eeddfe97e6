#pragma once

namespace vl::pluginCore
{

/** The bytes of one font file that the product embeds. */
struct FontFileData
{
    const void* data = nullptr;
    size_t size = 0;
};

/** The font files behind the interface's four typefaces. */
struct EmbeddedFontFiles
{
    FontFileData regular;    // Barlow Regular
    FontFileData semiBold;   // Barlow SemiBold
    FontFileData bold;       // Barlow Bold
    FontFileData monoMedium; // the monospaced face, medium weight
};

/** The product's font files. The core declares this and the product defines it, as it defines the
    plug-in factory: the files are the product's resources, which the core never includes.
    Called each time the typefaces are loaded, on the message thread. */
EmbeddedFontFiles getEmbeddedFontFiles();

} // namespace vl::pluginCore
