#pragma once

namespace vl::pluginCore::translationTables
{

/** The embedded translation text of a language code ("en", "fr", "es" or "pt"), UTF-8 in the
    framework's localised-strings format; null with a size of 0 for any other code. */
struct EmbeddedText
{
    const char* data = nullptr;
    size_t size = 0;
};

EmbeddedText getText (const juce::String& languageCode);

} // namespace vl::pluginCore::translationTables
