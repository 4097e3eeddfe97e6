#pragma once

namespace vl::pluginCore
{

/** Chooses the language of the interface texts and installs its embedded translation table as the
    framework's process-wide translation, which every juce::translate call passes through.

    A lookup takes the exact key first, then a key that differs only in letter case; a text found
    in neither stays as written. The installed table is process-wide: the last installation wins,
    and it stays installed after the manager is gone.
*/
class LocalisedStringsManager
{
public:
    /** Installs the system's display language (English when it is not one of ours). */
    LocalisedStringsManager();
    virtual ~LocalisedStringsManager() = default;

    /** Picks the table from the system's display language. True when that language was one of the
        four; otherwise English is installed and the result is false. */
    bool init();

    /** What init does, for a given display-language text such as "en-US". */
    bool initFrom (const juce::String& displayLanguage);

    /** Installs the table for "en", "fr", "es" or "pt" (compared case-sensitively). Any other code
        leaves the installed table as it is and gives false. */
    bool setLanguage (const juce::String& code);

    /** The code of the table last installed by this manager; empty before the first one. */
    const juce::String& getLanguageCode() const noexcept { return languageCode; }

    /** Called by setLanguage with the requested code, also when it was refused. */
    virtual void languageChanged (const juce::String& code);

    /** The language a display-language text such as "fr-CA" selects: "en", "fr", "es", "pt", or
        empty when it names none of them. */
    static juce::String languageCodeFor (const juce::String& displayLanguage);

    /** The installable mappings of a table: exact keys with a case-ignoring fallback. */
    static std::unique_ptr<juce::LocalisedStrings> createMappings (const juce::String& tableText);

private:
    juce::String languageCode;

    JUCE_DECLARE_NON_COPYABLE (LocalisedStringsManager)
};

} // namespace vl::pluginCore
