/*
 * Turns a display-language text into one of four language codes and installs that language's
 * embedded table as process-wide mappings. An unrecognised language installs English instead.
 * Construction does this at once from the system's display language.
 */
namespace vl::pluginCore
{

LocalisedStringsManager::LocalisedStringsManager()
{
    init();
}

bool LocalisedStringsManager::init()
{
    return initFrom (juce::SystemStats::getDisplayLanguage());
}

bool LocalisedStringsManager::initFrom (const juce::String& displayLanguage)
{
    const auto code = languageCodeFor (displayLanguage);

    // An unknown language still gets the English table, but the result is false.
    if (code.isEmpty())
    {
        setLanguage ("en");
        return false;
    }

    return setLanguage (code);
}

juce::String LocalisedStringsManager::languageCodeFor (const juce::String& displayLanguage)
{
    const auto dash = displayLanguage.indexOfChar ('-');
    // Only the part before the first dash is looked up, so "pt-BR" and "pt-PT" both select "pt".
    const auto language = dash < 0 ? displayLanguage : displayLanguage.substring (0, dash);

    struct Alias
    {
        const char* name;
        const char* code;
    };

    static constexpr Alias aliases[] = {
        { "en", "en" },
        { "eng", "en" },
        { "fr", "fr" },
        { "fre", "fr" },
        { "es", "es" },
        { "spa", "es" },
        { "pt", "pt" },
        { "por", "pt" },
    };

    for (const auto& alias : aliases)
        if (language == alias.name)
            return alias.code;

    return {};
}

std::unique_ptr<juce::LocalisedStrings> LocalisedStringsManager::createMappings (const juce::String& tableText)
{
    auto mappings = std::make_unique<juce::LocalisedStrings> (tableText, false);
    // The fallback reads the same table with keys compared without regard to case, so a lookup
    // that misses the exact key retries ignoring case.
    mappings->setFallback (new juce::LocalisedStrings (tableText, true));
    return mappings;
}

bool LocalisedStringsManager::setLanguage (const juce::String& code)
{
    const auto table = translationTables::getText (code);

    if (table.data == nullptr)
    {
        // A refused code still reaches languageChanged, but languageCode and the installed
        // mappings stay as they were.
        languageChanged (code);
        return false;
    }

    languageCode = code;
    juce::LocalisedStrings::setCurrentMappings (
        createMappings (juce::String::createStringFromData (table.data, (int) table.size)).release());

    languageChanged (code);
    return true;
}

void LocalisedStringsManager::languageChanged (const juce::String&) {}

} // namespace vl::pluginCore
