/*
 * Decides whether a file name may be a preset's, and names the hidden temporary file a save writes
 * first. whyNotAPresetName checks in turn the extension, a leading dot and the framework's
 * leftover-temporary pattern, and returns the first failure as translated text.
 */
namespace vl::pluginCore
{

namespace
{
constexpr const char* frameworkTemporaryMark = "_temp";
constexpr int maxFrameworkTemporaryDigits = 8;
} // namespace

PresetFileNames::PresetFileNames (juce::String presetExtension)
    : extension (std::move (presetExtension))
{
}

juce::String PresetFileNames::whyNotAPresetName (const juce::String& fileName) const
{
    if (! fileName.endsWithIgnoreCase (extension))
        return TRANS ("A preset's name must end in EXTENSION.").replace ("EXTENSION", extension);

    if (fileName.startsWithChar ('.'))
        return TRANS ("A name that begins with a dot is hidden: the presets menu would not list it.");

    if (isLeftoverOfAFrameworkSave (fileName))
        return TRANS ("Names that end in \"_temp\" and hexadecimal digits are left by unfinished saves: the presets menu would not list it.");

    return {};
}

bool PresetFileNames::isLeftoverOfAFrameworkSave (const juce::String& fileName) const
{
    // Only reached once the extension check passed, so this strips exactly the extension. For
    // "Bass_temp1a2b.vlpreset" the stem is "Bass_temp1a2b", the mark is at 4 and "1a2b" counts as
    // leftover digits. "Bass_temp.vlpreset" leaves no digits and is allowed.
    const auto stem = fileName.dropLastCharacters (extension.length());
    const auto mark = stem.lastIndexOf (frameworkTemporaryMark);

    if (mark < 0)
        return false;

    const auto digits = stem.substring (mark + (int) std::strlen (frameworkTemporaryMark));
    return digits.isNotEmpty() && digits.length() <= maxFrameworkTemporaryDigits && digits.containsOnly ("0123456789abcdefABCDEF");
}

juce::String PresetFileNames::getTemporaryName (const juce::String& fileName, juce::uint32 randomBits)
{
    // Example: "Pad.vlpreset" with randomBits 0xbeef gives ".Pad.vlpreset.0000beef.tmp". The
    // padding keeps the added length fixed whatever the bits.
    return "." + fileName + "." + juce::String::toHexString ((juce::int64) randomBits).paddedLeft ('0', 8) + ".tmp";
}

} // namespace vl::pluginCore
