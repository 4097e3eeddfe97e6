/*
 * Checks the parameter table: the text shown for given values, and the values read back from
 * texts. Reading back covers range limiting, exact-name matching and fallbacks to a leading
 * number. It then checks each parameter's id, name, range, skew, default, label and kind, and the
 * centres of the skewed ranges. The interval and note-division tables are checked, as is
 * ParamSpecialTextHelper on its own. ParameterFixture converts between plain values and the
 * parameter API's normalised 0..1 values, so every case is written in the parameter's own units.
 * The last two tests require every shown text of a stepped parameter to select its value again.
 */
#include "NovuAudioProcessor.h"
#include "ParameterIDs.h"
#include "Parameters.h"

#include <gtest/gtest.h>

namespace
{
struct ParameterFixture : ::testing::Test
{
    NovuAudioProcessor processor;

    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = processor.parameters.getParameter (id);
        // EXPECT_NE rather than ASSERT_NE, because gtest's ASSERT macros can only be used in
        // functions that return void.
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    juce::String textFor (const juce::String& id, float value)
    {
        auto& p = param (id);
        // 1024 is the maximum text length handed to getText.
        return p.getText (p.convertTo0to1 (value), 1024);
    }

    float valueFor (const juce::String& id, const juce::String& text)
    {
        auto& p = param (id);
        // getValueForText returns a normalised value, and converting it back gives plain units:
        // "-6.0 dB" on dry reads as -6.
        return p.convertFrom0to1 (p.getValueForText (text));
    }
};
} // namespace

TEST_F (ParameterFixture, ValueTextsFollowTheirRules)
{
    struct Case
    {
        const juce::String& id;
        float value;
        const char* text;
    };

    // The cases show dry giving "-inf" at its -60 floor, "0" at 0 dB but "-6.0" at -6, and
    // freqShiftFreq using two decimals for 0.5 but one for 1.5.
    const Case cases[] = {
        { ParameterIDs::dry, -60.0f, "-inf" },
        { ParameterIDs::dry, -6.0f, "-6.0" },
        { ParameterIDs::dry, 0.0f, "0" },
        { ParameterIDs::wet, 12.0f, "12.0" },
        { ParameterIDs::predelayFreeTime, 12.34f, "12.3" },
        { ParameterIDs::feedback, 49.5f, "50" },
        { ParameterIDs::feedback, 50.5f, "50" }, // halves go to even
        { ParameterIDs::lowCut, 1000.0f, "1000" },
        { ParameterIDs::freqShiftFreq, 0.5f, "0.50" },
        { ParameterIDs::freqShiftFreq, 1.5f, "1.5" },
        { ParameterIDs::freqShiftFreq, -100.0f, "-100" },
        { ParameterIDs::freqShiftFreq, 0.00005f, "0" },
        { ParameterIDs::freqShiftFreq, 2000.0f, "2000" },
        { ParameterIDs::predelaySyncOption, 1.0f, "Synced" },
        { ParameterIDs::predelaySyncOption, 0.0f, "Free" },
        { ParameterIDs::freeze, 1.0f, "Enabled" },
        { ParameterIDs::freeze, 0.0f, "Disabled" },
        { ParameterIDs::dryEnabled, 0.0f, "Bypassed" },
        { ParameterIDs::pitchShift1Reverse, 1.0f, "Reverse Enabled" },
        { ParameterIDs::freqShiftReverse, 0.0f, "Reverse Disabled" },
        { ParameterIDs::pitchNote1, 21.0f, "+5th" },
        { ParameterIDs::pitchNote2, 0.0f, "-1 Oct." },
        { ParameterIDs::pitchNote2, 28.0f, "+2 Oct." },
        { ParameterIDs::predelayNoteTime, 0.0f, "1/64" },
        { ParameterIDs::predelayNoteTime, 6.0f, "1/16" },
        { ParameterIDs::predelayNoteTime, 10.0f, "1/8d" },
        { ParameterIDs::predelayNoteTime, 18.0f, "1/1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (textFor (c.id, c.value), juce::String (c.text)) << c.id << " at " << c.value;
}

TEST_F (ParameterFixture, TextsTurnIntoValues)
{
    struct Case
    {
        const juce::String& id;
        const char* text;
        float value;
    };

    // Each fixture test has a fresh processor, so "nan" and "inf" leave wet at its default of -6.
    const Case cases[] = {
        { ParameterIDs::dry, "-inf", -60.0f },
        { ParameterIDs::dry, "-6.0 dB", -6.0f },
        { ParameterIDs::wet, "loud", 0.0f }, // no leading number
        { ParameterIDs::wet, "nan", -6.0f }, // no finite number: the value stays
        { ParameterIDs::wet, "inf", -6.0f },
        { ParameterIDs::feedback, "250", 100.0f }, // limited to the range
        { ParameterIDs::freqShiftFreq, "-40 Hz", -40.0f },
        { ParameterIDs::freqShiftFreq, "inf", 0.0f },
        { ParameterIDs::lowCut, "-inf", 10.0f },
        { ParameterIDs::predelaySyncOption, "Synced", 1.0f },
        { ParameterIDs::predelaySyncOption, "synced", 0.0f }, // exact match only
        { ParameterIDs::predelaySyncOption, "Free", 0.0f },
        { ParameterIDs::wetEnabled, "Enabled", 1.0f },
        { ParameterIDs::wetEnabled, "enabled", 0.0f },
        { ParameterIDs::pitchShift2Reverse, "Reverse Enabled", 1.0f },
        { ParameterIDs::pitchShift2Reverse, "Enabled", 0.0f },
        { ParameterIDs::pitchNote1, "+5th", 21.0f },
        { ParameterIDs::pitchNote1, "+ 5th", 0.0f }, // no exact name: "-1 Oct."
        { ParameterIDs::pitchNote2, "Oct+5th", 27.0f },
        { ParameterIDs::predelayNoteTime, "7", 7.0f },    // a plain number: "1/16d"
        { ParameterIDs::predelayNoteTime, "1/4", 12.0f }, // a division name selects itself
        { ParameterIDs::predelayNoteTime, " 1/8d ", 10.0f },
        { ParameterIDs::predelayNoteTime, "1/64t", 1.0f }, // not one of ours: its leading number
        { ParameterIDs::predelayNoteTime, "12.9", 12.0f },
        { ParameterIDs::predelayNoteTime, "1e30", 18.0f },
        { ParameterIDs::predelayNoteTime, "/", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (valueFor (c.id, c.text), c.value, 1.0e-4f) << c.id << " from \"" << c.text << "\"";
}

TEST (Parameters, NamesRangesDefaultsAndLabelsOfTheParameterTable)
{
    enum Kind
    {
        Switch, // 0 (off) to 1 (on)
        Steps,
        Continuous
    };

    struct Case
    {
        const char* id;
        const char* name;
        Kind kind;
        float minimum, maximum, defaultValue;
        const char* label;
        float skew;
    };

    // Listed in the processor's parameter order, since cases are compared by index.
    const Case cases[] = {
        { "predelaySyncOption", "Sync Pre-Delay", Switch, 0, 1, 0, "", 1.0f },
        { "predelayFreeTime", "Pre-Delay ms", Continuous, 0, 500, 0, " ms", 0.4307f },
        { "predelayNoteTime", "Pre-Delay Note", Steps, 0, 18, 6, "", 1.0f },
        { "feedback", "Feedback", Continuous, 0, 100, 50, " %", 1.0f },
        { "size", "Size", Continuous, 0, 100, 80, " %", 1.0f },
        { "diffusion", "Diffusion", Continuous, 0, 100, 100, " %", 1.0f },
        { "freeze", "Freeze", Switch, 0, 1, 0, "", 1.0f },
        { "lowCut", "Low Cut", Continuous, 10, 5000, 10, " Hz", 0.4285f },
        { "hiCut", "High Cut", Continuous, 100, 20000, 20000, " Hz", 0.4946f },
        { "pitchNote1", "Shift I", Steps, 0, 28, 26, "", 1.0f },
        { "pitchShift1Gain", "Shift I Level", Continuous, 0, 100, 90, " %", 1.0f },
        { "pitchShift1Reverse", "Shift I Reverse", Switch, 0, 1, 0, "", 1.0f },
        { "pitchNote2", "Shift II", Steps, 0, 28, 28, "", 1.0f },
        { "pitchShift2Gain", "Shift II Level", Continuous, 0, 100, 75, " %", 1.0f },
        { "pitchShift2Reverse", "Shift II Reverse", Switch, 0, 1, 0, "", 1.0f },
        { "freqShiftFreq", "Shift III", Continuous, -100, 2000, 0, " Hz", 0.2277f },
        { "freqShiftReverse", "Shift III Reverse", Switch, 0, 1, 0, "", 1.0f },
        { "freqShiftGain", "Shift III Level", Continuous, 0, 100, 0, " %", 1.0f },
        { "width", "Width", Continuous, 0, 100, 100, " %", 1.0f },
        { "mod", "Mod", Continuous, 0, 100, 50, " %", 1.0f },
        { "dry", "dry", Continuous, -60, 12, -6, " dB", 1.0f },
        { "wet", "wet", Continuous, -60, 12, -6, " dB", 1.0f },
        { "dryEnabled", "Enable Dry Signal", Switch, 0, 1, 1, "", 1.0f },
        { "wetEnabled", "Enable Wet Signal", Switch, 0, 1, 1, "", 1.0f },
    };

    NovuAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), (int) std::size (cases));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE (c.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (p->getParameterID(), c.id);
        EXPECT_EQ (p->getName (1024), c.name);
        EXPECT_FLOAT_EQ (range.start, c.minimum);
        EXPECT_FLOAT_EQ (range.end, c.maximum);
        EXPECT_NEAR (range.skew, c.skew, 1.0e-4f);
        EXPECT_FALSE (range.symmetricSkew);
        // The default is compared in plain units, with a tolerance of 1e-3.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), c.defaultValue, 1.0e-3f);
        EXPECT_EQ (p->getLabel(), c.label);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());

        using vl::pluginCore::FiniteValueParameter;
        // Exactly one of the three FiniteValueParameter kinds must match, according to the case's
        // kind.
        EXPECT_EQ (dynamic_cast<FiniteValueParameter<juce::AudioParameterBool>*> (p) != nullptr, c.kind == Switch);
        EXPECT_EQ (dynamic_cast<FiniteValueParameter<juce::AudioParameterInt>*> (p) != nullptr, c.kind == Steps);
        EXPECT_EQ (dynamic_cast<FiniteValueParameter<juce::AudioParameterFloat>*> (p) != nullptr, c.kind == Continuous);

        if (c.kind == Continuous)
        {
            // An interval of 0 means continuous parameters do not snap to steps.
            EXPECT_FLOAT_EQ (range.interval, 0.0f);
        }
    }
}

TEST (Parameters, SkewedRangesPutTheirCentreMidway)
{
    NovuAudioProcessor processor;
    struct Case
    {
        const juce::String& id;
        float centre;
    };
    // Each skew puts the given centre at normalised 0.5, including 0 Hz for freqShiftFreq, whose
    // range runs from -100 to 2000.
    const Case cases[] = { { ParameterIDs::predelayFreeTime, 100.0f },
                           { ParameterIDs::lowCut, 1000.0f },
                           { ParameterIDs::hiCut, 5000.0f },
                           { ParameterIDs::freqShiftFreq, 0.0f } };

    for (const auto& c : cases)
        EXPECT_NEAR (processor.parameters.getParameterRange (c.id).convertTo0to1 (c.centre), 0.5f, 1.0e-5f) << c.id;
}

TEST (Parameters, IntervalTables)
{
    const auto names = getIntervalNames();
    ASSERT_EQ (names.size(), 29);
    EXPECT_EQ (names[13], "+0");

    struct Case
    {
        int index;
        float semitones;
    };
    // Indices -1 and 29 fall outside the 29 entries and give 0 semitones.
    const Case cases[] = { { 0, -12.0f }, { 12, -0.1f }, { 13, 0.0f }, { 14, 0.1f }, { 21, 7.0f }, { 26, 12.0f }, { 27, 9.0f }, { 28, 24.0f }, { -1, 0.0f }, { 29, 0.0f } };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (getIntervalSemitones (c.index), c.semitones) << c.index;
}

TEST (Parameters, NoteDivisionNames)
{
    EXPECT_EQ (getNoteDivisionName (0), "16/1d");
    // getNoteDivisionName has its own indexing: 25 gives "1/16" here, while predelayNoteTime
    // displays "1/16" at value 6.
    EXPECT_EQ (getNoteDivisionName (25), "1/16");
    EXPECT_EQ (getNoteDivisionName (32), "1/64t");
}

TEST (ParamSpecialTextHelper, FallsBackToThePlainNumber)
{
    // Range 0..10 with 0 decimals; 3 has a special text, and 4 has an empty one.
    vl::pluginCore::ParamSpecialTextHelper<int> helper ({ 0, 10 }, 0, { { 3, "three" }, { 4, "" } });
    EXPECT_EQ (helper (3, 100), "three");
    EXPECT_EQ (helper (4, 100), "4"); // empty special text
    // 12 lies outside the range but is still printed as a plain number.
    EXPECT_EQ (helper (12, 100), "12");
    EXPECT_EQ (helper (juce::String ("-2.7")), -2); // truncated toward zero
    EXPECT_EQ (helper (juce::String ("three")), 3); // a special text reads back as its value
    EXPECT_EQ (helper (juce::String ("Three")), 0);
    EXPECT_EQ (helper (juce::String ("4")), 4);
    EXPECT_EQ (helper (juce::String ("")), 0); // never matches the empty special text

    vl::pluginCore::ParamSpecialTextHelper<int> decimals ({ 0, 10 }, 3);
    EXPECT_EQ (decimals (5, 100), "5.000");
    EXPECT_EQ (decimals (5, 2), "5.00");
}

TEST_F (ParameterFixture, PreDelayNoteNamesReadBackAsTheirDivision)
{
    // Every value's shown name must select that value again: a host's generic editor and text
    // automation hand back exactly what the parameter displayed.
    const char* const names[] = { "1/64", "1/64d", "1/32t", "1/32", "1/32d", "1/16t", "1/16", "1/16d", "1/8t", "1/8",
                                  "1/8d", "1/4t", "1/4", "1/4d", "1/2t", "1/2", "1/2d", "1/1t", "1/1" };

    for (int v = 0; v < (int) std::size (names); ++v)
    {
        EXPECT_EQ (textFor (ParameterIDs::predelayNoteTime, (float) v), juce::String (names[v])) << v;
        EXPECT_FLOAT_EQ (valueFor (ParameterIDs::predelayNoteTime, names[v]), (float) v) << names[v];
    }
}

TEST_F (ParameterFixture, EveryShownTextOfASteppedParameterReadsBackAsItsValue)
{
    for (auto* p : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (ranged, nullptr);

        const auto numSteps = ranged->getNumSteps();
        // Switches have 2 steps and the pitch notes 29, so all of them are checked here.
        if (numSteps > 100) // continuous: its texts are rounded numbers
            continue;

        for (int step = 0; step < numSteps; ++step)
        {
            // Step k of n maps to k / (n - 1): on the 29-step pitch note, step 21 is 0.75.
            const auto normalised = (float) step / (float) (numSteps - 1);
            const auto text = ranged->getText (normalised, 1024);
            EXPECT_FLOAT_EQ (ranged->getValueForText (text), normalised) << ranged->getParameterID() << " shows \"" << text << "\"";
        }
    }
}
