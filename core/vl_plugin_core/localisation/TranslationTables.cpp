/*
 * Builds each language's translation text into the binary as a character array. For an exactly
 * matching language code it returns a pointer and a byte length; for any other code it returns an
 * empty result.
 */
namespace vl::pluginCore::translationTables
{

namespace
{
constexpr char english[] =
#include "translations/English.inc"
    ;

constexpr char french[] =
#include "translations/French.inc"
    ;

constexpr char spanish[] =
#include "translations/Spanish.inc"
    ;

constexpr char portuguese[] =
#include "translations/Portuguese.inc"
    ;

template <size_t size>
EmbeddedText textOf (const char (&text)[size])
{
    // The size excludes the terminating zero, so callers get only the table's text bytes.
    return { text, size - 1 }; // without the literal's terminating zero
}
} // namespace

EmbeddedText getText (const juce::String& languageCode)
{
    if (languageCode == "en") return textOf (english);
    if (languageCode == "fr") return textOf (french);
    if (languageCode == "es") return textOf (spanish);
    if (languageCode == "pt") return textOf (portuguese);
    // Any other code, including "EN" in capitals, gives a null pointer and a size of 0.
    return {};
}

} // namespace vl::pluginCore::translationTables
