#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Value-text attributes of a float parameter: the integer rule for 0 decimals, else that many
    decimal places (fewer when the host asks for a shorter text). Text reads as its leading number. */
juce::AudioParameterFloatAttributes makeFloatAttributes (int numDecimals);

/** Value-text attributes of a level in dB: "-inf" at or below the floor, "0" at zero,
    else one decimal place. Text reads as its leading number. */
juce::AudioParameterFloatAttributes makeDecibelAttributes (float floorDb);

/** The 29 short interval names of the "Shift I" and "Shift II" parameters. */
juce::StringArray getIntervalNames();

/** The pitch shift of an interval index in semitones; 0 for an index outside 0..28. */
float getIntervalSemitones (int index);

/** Name of note division index 0 ("16/1d") to 32 ("1/64t"). */
juce::String getNoteDivisionName (int index);

/** Number of note divisions that getNoteDivisionName knows. */
constexpr int numNoteDivisions = 33;
