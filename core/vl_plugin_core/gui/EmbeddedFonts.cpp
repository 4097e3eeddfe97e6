namespace vl::pluginCore
{

namespace
{
/** True when the bytes begin as a TrueType or OpenType font file (or a collection of fonts) begins. */
bool startsLikeAFontFile (const FontFileData& file)
{
    if (file.data == nullptr || file.size < 4)
        return false;

    const auto* bytes = static_cast<const char*> (file.data);
    const auto tag = juce::String::fromUTF8 (bytes, 4);
    return std::memcmp (bytes, "\0\1\0\0", 4) == 0 || tag == "OTTO" || tag == "true" || tag == "ttcf";
}

juce::Font loadEmbeddedFont (const FontFileData& file)
{
    // A face that is missing or is no font keeps the framework's default font, so that its text
    // still shows: the framework cannot survive making a typeface of such bytes.
    if (! startsLikeAFontFile (file))
        return {};

    return juce::Font (juce::Typeface::createSystemTypefaceFor (file.data, file.size));
}
} // namespace

EmbeddedFonts::EmbeddedFonts() : EmbeddedFonts (getEmbeddedFontFiles())
{
}

EmbeddedFonts::EmbeddedFonts (const EmbeddedFontFiles& files)
    : regular (loadEmbeddedFont (files.regular)),
      semiBold (loadEmbeddedFont (files.semiBold)),
      bold (loadEmbeddedFont (files.bold)),
      monoMedium (loadEmbeddedFont (files.monoMedium))
{
}

} // namespace vl::pluginCore
