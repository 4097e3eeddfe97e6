// Choosing and installing the interface translation.

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

using vl::pluginCore::LocalisedStringsManager;
namespace tables = vl::pluginCore::translationTables;

namespace
{
// Turns the raw bytes of the built-in table for a code into a String, so that
// juce::LocalisedStrings can parse it.
juce::String tableText (const char* code)
{
    const auto table = tables::getText (code);
    return juce::String::createStringFromData (table.data, (int) table.size);
}

// The emphasised steps-levels tooltip. The Spanish and Portuguese tables leave it untranslated
// while the French one translates it, and the key-set comparison below skips it.
const juce::String stepsLevelsKey ("Steps levels. **Drag** to change the values. **Alt + Drag** to zero out the sliders. "
                                   "**Shift + Drag** to lock a single slider.");

// Logs every code that reaches languageChanged. The test below shows that refused codes are passed
// to it as well as accepted ones.
class RecordingManager : public LocalisedStringsManager
{
public:
    void languageChanged (const juce::String& code) override { calls.add (code); }
    juce::StringArray calls;
};
} // namespace

// initFrom accepts a lower-case "language-REGION" form, a bare two-letter code, or the
// three-letter codes fre, spa, por and eng. It refuses upper case, unsupported languages, a
// leading dash, the empty string and an underscore separator. On refusal it returns false and
// installs English.
TEST (LocalisedStringsManager, InitChoosesFromTheDisplayLanguage)
{
    struct Case
    {
        const char* displayLanguage;
        bool result;
        const char* installed;
    };

    const Case cases[] = {
        { "fr-CA", true, "fr" },
        { "fr", true, "fr" },
        { "fre", true, "fr" },
        { "es-MX", true, "es" },
        { "spa", true, "es" },
        { "pt-BR", true, "pt" },
        { "por", true, "pt" },
        { "en-US", true, "en" },
        { "eng", true, "en" },
        { "FR-fr", false, "en" },
        { "de-DE", false, "en" },
        { "-fr", false, "en" },
        { "", false, "en" },
        { "fr_FR", false, "en" },
    };

    LocalisedStringsManager manager;

    for (const auto& c : cases)
    {
        // Starting from a different table proves that initFrom itself installed the expected one:
        // when English is expected the test starts from "es", otherwise from "en".
        manager.setLanguage (juce::String (c.installed) == "en" ? "es" : "en"); // start from another table
        EXPECT_EQ (manager.initFrom (c.displayLanguage), c.result) << c.displayLanguage;
        EXPECT_EQ (manager.getLanguageCode(), juce::String (c.installed)) << c.displayLanguage;
    }
}

TEST (LocalisedStringsManager, UnknownCodesAreRefusedAndChangeNothing)
{
    RecordingManager manager;
    ASSERT_TRUE (manager.setLanguage ("fr"));
    EXPECT_EQ (juce::translate ("Save"), "Enregistrer");

    for (auto code : { "EN", "de", "", "english", "pt-BR" })
    {
        // Codes are case-sensitive ("EN") and must be bare: "pt-BR" is refused here even though
        // initFrom takes it. Each refusal leaves French installed and juce::translate still
        // French.
        EXPECT_FALSE (manager.setLanguage (code)) << code;
        EXPECT_EQ (manager.getLanguageCode(), "fr") << code;
        EXPECT_EQ (juce::translate ("Save"), "Enregistrer") << code;
    }

    EXPECT_TRUE (manager.setLanguage ("pt"));
    EXPECT_EQ (juce::translate ("Save"), "Salvar");
    // The hook saw all seven requests in order, the five refused ones included.
    EXPECT_EQ (manager.calls, juce::StringArray ({ "fr", "EN", "de", "", "english", "pt-BR", "pt" }));
}

// With English installed, a text that has no exact key falls back to a key that differs only in
// case: both "Stereo Width" and "STEREO WIDTH" find "Stereo width". Texts in no table come back
// unchanged, and values come back exactly as stored, trailing spaces included.
TEST (LocalisedStringsManager, EnglishFallsBackToKeysThatDifferInCase)
{
    LocalisedStringsManager manager;
    ASSERT_TRUE (manager.setLanguage ("en"));

    struct Case
    {
        const char* text;
        const char* expected;
    };

    const Case cases[] = {
        { "Stereo Width", "Stereo width" }, // no exact key: the case-ignoring fallback
        { "Delete Preset", "Delete" },
        { "Init", "Init" }, // in no table
        { "Designer Presets", "Designer Presets" },
        { "Display sync delay times as:", "Synced times:" },
        { "Checked parameters will not get changed when loading presets",
          "Checked parameters will not change when loading presets" },
        { "Copy to clipboard", "Copy to clipboard      " },
        { "Resonator's gain", "Resonator's gain" },
        { "STEREO WIDTH", "Stereo width" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (juce::translate (c.text), juce::String::fromUTF8 (c.expected)) << c.text;

    // The key written with a line break maps to a one-line English text.
    EXPECT_EQ (juce::translate ("Please select an existing one if any, or create\na new one with the \"Create bank\" button."),
               "Please select an existing one if any, or create a new one with the \"Create bank\" button.");
}

// For every language, each key must translate to the listed text, and a nullptr entry means the
// key is returned as written. fromUTF8 is needed because the expected texts contain accented
// characters.
TEST (LocalisedStringsManager, TheRowsTheInterfaceLooksUpInEveryLanguage)
{
    struct Row
    {
        const char* key;
        const char* en;
        const char* fr;
        const char* es;
        const char* pt;
    };

    // nullptr: no entry, the key stays as written.
    const Row rows[] = {
        { "Save", "Save", "Enregistrer", "Guardar", "Salvar" },
        { "Save as", "Save as", "Enregistrer sous", "Guardar como", "Salvar como" },
        { "Show presets location", "Show presets location", "Ouvrir le dossier preset", "Abrir la carpeta presets", "Mostrar pasta preset" },
        { "User Presets", nullptr, "Presets Utilisateur", nullptr, nullptr },
        { "A new version is available", "A new version is available", "Une nouvelle version est disponible",
          "Una nueva versión está disponible", "Uma nova versão está disponível" },
        { "proceed to download page", "proceed to download page", "visiter la page de téléchargement",
          "ver página de descarga", "continuar para a página de download" },
        { "close", "close", "fermer", "cerrar", "fechar" },
        { "version", "version", "version", "versión", "versão" },
        { "Stereo width", "Stereo width", "Largeur stéreo", "Amplitud estéreo", "Largura estereofônica" },
        { "Enable or disable the dry signal", "Enable or disable the dry signal", "Active ou désactive le signal direct (non traité)",
          "Activa o desactiva la señal seca (sin procesar)", "Ativa ou desativa o sinal não processado" },
        { "Enable or disable the wet signal", "Enable or disable the wet signal", "Active ou désactive le signal traité",
          "Activa o desactiva la señal húmeda (con efecto)", "Ativa ou desativa o sinal processado" },
        { "Amount of dry signal in the output mix", "Amount of dry signal in the output mix",
          "Niveau du signal direct dans le mix de sortie", "Nivel de la señal seca en la mezcla de salida",
          "Nível do sinal não processado no 'output mix'" },
        { "Amount of wet signal in the output mix", "Amount of wet signal in the output mix",
          "Niveau du signal traité dans le mix de sortie", "Nivel de la señal procesada en la mezcla de salida",
          "Nível do sinal processado no 'output mix'" },
    };

    LocalisedStringsManager manager;

    for (const auto& row : rows)
    {
        const std::pair<const char*, const char*> perLanguage[] = { { "en", row.en }, { "fr", row.fr }, { "es", row.es }, { "pt", row.pt } };

        for (const auto& [code, expected] : perLanguage)
        {
            // ASSERT, so a refused language stops the test instead of comparing against the wrong
            // table.
            ASSERT_TRUE (manager.setLanguage (code));
            const auto wanted = juce::String::fromUTF8 (expected != nullptr ? expected : row.key);
            EXPECT_EQ (juce::translate (juce::String::fromUTF8 (row.key)), wanted) << code << ": " << row.key;
        }
    }
}

TEST (LocalisedStringsManager, EmptyTranslationsDoNotTakeEffect)
{
    LocalisedStringsManager manager;

    for (auto code : { "es", "pt" })
    {
        ASSERT_TRUE (manager.setLanguage (code));
        // In Spanish and Portuguese the key comes back unchanged, while in French it does not.
        EXPECT_EQ (juce::translate (stepsLevelsKey), stepsLevelsKey) << code;
    }

    ASSERT_TRUE (manager.setLanguage ("fr"));
    EXPECT_NE (juce::translate (stepsLevelsKey), stepsLevelsKey);
}

// Parses each table directly, without installing it. The second argument of LocalisedStrings is
// ignoreCaseOfKeys, here false, so keys that differ only in case, such as "inharmonicity" and
// "Inharmonicity" in the Spanish table, count as separate keys.
TEST (LocalisedStringsManager, TablesCarryTheirHeadersAndKeySets)
{
    struct Case
    {
        const char* code;
        const char* languageName;
        int distinctKeys; // entries with a non-empty translation
        const char* present[3];
        const char* absent[3];
    };

    const Case cases[] = {
        { "en", "[english]", 285, { "Display sync delay times as:", "Hide TapTempo buttons", "Resonator's gain" }, { "Factory Presets", "inharmonicity", "User Presets" } },
        { "fr", "[french]", 286, { "Factory Presets", "Modulation rate", "User Presets" }, { "Display sync delay times as:", "Hide TapTempo buttons", "inharmonicity" } },
        { "es", "[spanish]", 283, { "inharmonicity", "Inharmonicity", "Resonator's gain" }, { "Display sync delay times as:", "Hide TapTempo buttons", "User Presets" } },
        { "pt", "[portuguese (br)]", 283, { "inharmonicity", "Inharmonicity", "Resonator's gain" }, { "Display sync delay times as:", "Hide TapTempo buttons", "Modulation rate" } },
    };

    const juce::String oneLinePleaseSelect ("Please select an existing one if any, or create a new one with the \"Create bank\" button.");

    for (const auto& c : cases)
    {
        const juce::LocalisedStrings strings (tableText (c.code), false);
        EXPECT_EQ (strings.getLanguageName(), c.languageName) << c.code;
        // The country code keeps its square brackets: "[fr]", not "fr".
        EXPECT_EQ (strings.getCountryCodes(), juce::StringArray (juce::String ("[") + c.code + "]")) << c.code;

        const auto& mappings = strings.getMappings();
        EXPECT_EQ (mappings.size(), c.distinctKeys) << c.code;

        for (auto* key : c.present)
            EXPECT_TRUE (mappings.containsKey (key)) << c.code << ": " << key;

        for (auto* key : c.absent)
            EXPECT_FALSE (mappings.containsKey (key)) << c.code << ": " << key;

        // The one-line "Please select" key is in every table except English, which holds the
        // version with the line break instead.
        EXPECT_EQ (mappings.containsKey (oneLinePleaseSelect), juce::String (c.code) != "en") << c.code;
    }
}

// Every English key must appear in the French, Spanish and Portuguese tables, except the three
// that exist only in English and the steps-levels key.
TEST (LocalisedStringsManager, EveryTableTranslatesTheSameKeysAsEnglish)
{
    const juce::LocalisedStrings english (tableText ("en"), false);
    const auto englishKeys = english.getMappings().getAllKeys();

    const juce::StringArray onlyInEnglish { "Display sync delay times as:", "Hide TapTempo buttons",
                                            "Please select an existing one if any, or create\na new one with the \"Create bank\" button." };

    for (auto code : { "fr", "es", "pt" })
    {
        const juce::LocalisedStrings other (tableText (code), false);
        const auto& mappings = other.getMappings();

        for (const auto& key : englishKeys)
        {
            if (onlyInEnglish.contains (key) || key == stepsLevelsKey)
                continue;

            EXPECT_TRUE (mappings.containsKey (key)) << code << " lacks " << key;
        }
    }
}
