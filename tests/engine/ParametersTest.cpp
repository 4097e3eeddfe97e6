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
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    juce::String textFor (const juce::String& id, float value)
    {
        auto& p = param (id);
        return p.getText (p.convertTo0to1 (value), 1024);
    }

    float valueFor (const juce::String& id, const juce::String& text)
    {
        auto& p = param (id);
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

    const Case cases[] = {
        { ParameterIDs::dry, "-inf", -60.0f },
        { ParameterIDs::dry, "-6.0 dB", -6.0f },
        { ParameterIDs::wet, "loud", 0.0f },       // no leading number
        { ParameterIDs::wet, "nan", 0.0f },        // never a NaN value
        { ParameterIDs::feedback, "250", 100.0f }, // limited to the range
        { ParameterIDs::freqShiftFreq, "-40 Hz", -40.0f },
        { ParameterIDs::freqShiftFreq, "nan", 0.0f },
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

TEST (Parameters, SkewedRangesPutTheirCentreMidway)
{
    NovuAudioProcessor processor;
    struct Case
    {
        const juce::String& id;
        float centre;
    };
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
    const Case cases[] = { { 0, -12.0f }, { 12, -0.1f }, { 13, 0.0f }, { 14, 0.1f }, { 21, 7.0f },
                           { 26, 12.0f }, { 27, 9.0f },  { 28, 24.0f }, { -1, 0.0f }, { 29, 0.0f } };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (getIntervalSemitones (c.index), c.semitones) << c.index;
}

TEST (Parameters, NoteDivisionNames)
{
    EXPECT_EQ (getNoteDivisionName (0), "16/1d");
    EXPECT_EQ (getNoteDivisionName (25), "1/16");
    EXPECT_EQ (getNoteDivisionName (32), "1/64t");
}

TEST (ParamSpecialTextHelper, FallsBackToThePlainNumber)
{
    vl::pluginCore::ParamSpecialTextHelper<int> helper ({ 0, 10 }, 0, { { 3, "three" }, { 4, "" } });
    EXPECT_EQ (helper (3, 100), "three");
    EXPECT_EQ (helper (4, 100), "4"); // empty special text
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
                                  "1/8d", "1/4t",  "1/4",   "1/4d", "1/2t",  "1/2",   "1/2d", "1/1t",  "1/1" };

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
        if (numSteps > 100) // continuous: its texts are rounded numbers
            continue;

        for (int step = 0; step < numSteps; ++step)
        {
            const auto normalised = (float) step / (float) (numSteps - 1);
            const auto text = ranged->getText (normalised, 1024);
            EXPECT_FLOAT_EQ (ranged->getValueForText (text), normalised) << ranged->getParameterID() << " shows \"" << text << "\"";
        }
    }
}
