/*
 * Holds the text conversions and lookup tables for the parameters: float text with a fixed number
 * of decimals, dB text with a floor, interval names with their semitone shifts, and note division
 * names. The functions are independent of each other. Each table is a function-local static, built
 * on first use. The interval names and semitone values match index by index.
 */
#include "Parameters.h"

namespace
{
/** The leading number of a text; anything unreadable (or NaN) gives 0, and the framework then
    limits the result to the parameter's range. */
float parseLeadingNumber (const juce::String& text)
{
    const auto value = text.getFloatValue();
    // A NaN from the parse becomes 0, so the parse never passes NaN on.
    return std::isnan (value) ? 0.0f : value;
}

juce::String integerText (float value)
{
    return juce::String (juce::roundToInt (value));
}

juce::String decimalText (float value, int numDecimals, int maximumLength)
{
    // The host's length limit only lowers the places when it is positive and smaller. With
    // numDecimals 2, maximumLength 1 gives 1 place, and 0 or 5 keeps 2.
    const auto places = (maximumLength > 0 && maximumLength < numDecimals) ? maximumLength : numDecimals;
    return juce::String (value, places);
}
} // namespace

juce::AudioParameterFloatAttributes makeFloatAttributes (int numDecimals)
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([numDecimals] (float value, int maximumLength) {
            // With 0 decimals the value is rounded, so 49.6 shows "50".
            return numDecimals == 0 ? integerText (value)
                                    : decimalText (value, numDecimals, maximumLength);
        })
        .withValueFromStringFunction (parseLeadingNumber);
}

juce::AudioParameterFloatAttributes makeDecibelAttributes (float floorDb)
{
    return juce::AudioParameterFloatAttributes()
        .withStringFromValueFunction ([floorDb] (float value, int) {
            // With floor -60, both -60 and -75 show "-inf", while -12.34 shows "-12.3".
            if (value <= floorDb)
                return juce::String ("-inf");
            // Values within 1e-8 of zero show a plain "0" instead of a one-decimal text.
            if (std::abs (value) <= 1.0e-8f)
                return juce::String ("0");
            return juce::String (value, 1);
        })
        .withValueFromStringFunction (parseLeadingNumber);
}

juce::StringArray getIntervalNames()
{
    // There are 29 entries with "+0" at index 13; index 28 is the highest that
    // getIntervalSemitones maps.
    static const juce::StringArray names { "-1 Oct.", "-Maj 7th", "-min 7th", "-Maj 6th", "-min 6th", "-5th",
                                           "-Tritone", "-4th", "-Maj 3rd", "-min 3rd", "-Maj 2nd", "-min 2nd",
                                           "-10 cents", "+0", "+10 cents", "+min 2nd", "+Maj 2nd", "+min 3rd",
                                           "+Maj 3rd", "+4th", "+Tritone", "+5th", "+min 6th", "+Maj 6th",
                                           "+min 7th", "+Maj 7th", "+1 Oct.", "Oct+5th", "+2 Oct." };
    return names;
}

float getIntervalSemitones (int index)
{
    // "Oct+5th" shares the shift of "+Maj 6th" (9 semitones): presets were voiced with it.
    static constexpr float semitones[] = { -12.0f, -11.0f, -10.0f, -9.0f, -8.0f, -7.0f, -6.0f, -5.0f, -4.0f, -3.0f,
                                           -2.0f, -1.0f, -0.1f, 0.0f, 0.1f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f,
                                           6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f, 9.0f, 24.0f };

    // For example, index 21 ("+5th") gives 7 and index 28 gives 24, while -1 or 29 gives 0.
    return juce::isPositiveAndBelow (index, (int) std::size (semitones)) ? semitones[index] : 0.0f;
}

juce::String getNoteDivisionName (int index)
{
    static const juce::StringArray names { "16/1d", "16/1", "16/1t", "8/1d", "8/1", "8/1t", "4/1d", "4/1", "4/1t",
                                           "2/1d", "2/1", "2/1t", "1/1d", "1/1", "1/1t", "1/2d", "1/2", "1/2t",
                                           "1/4d", "1/4", "1/4t", "1/8d", "1/8", "1/8t", "1/16d", "1/16", "1/16t",
                                           "1/32d", "1/32", "1/32t", "1/64d", "1/64", "1/64t" };
    // juce::StringArray's operator[] returns an empty string for an index outside 0..32.
    return names[index];
}
