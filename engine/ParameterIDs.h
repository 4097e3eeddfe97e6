/*
 * Declares one string constant per parameter, each spelled the same as its C++ name. The layout
 * registers these strings, not the C++ names, as parameter IDs with version hint 1. Renaming a
 * string therefore changes the key under which a parameter is found, while renaming only the
 * constant changes nothing at run time.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The 24 parameter IDs shared by the processor, the editor, presets and the host state. */
namespace ParameterIDs
{
inline const juce::String predelaySyncOption { "predelaySyncOption" };
inline const juce::String predelayFreeTime { "predelayFreeTime" };
inline const juce::String predelayNoteTime { "predelayNoteTime" };
inline const juce::String feedback { "feedback" };
inline const juce::String size { "size" };
inline const juce::String diffusion { "diffusion" };
inline const juce::String freeze { "freeze" };
inline const juce::String lowCut { "lowCut" };
inline const juce::String hiCut { "hiCut" };
inline const juce::String pitchNote1 { "pitchNote1" };
inline const juce::String pitchShift1Gain { "pitchShift1Gain" };
inline const juce::String pitchShift1Reverse { "pitchShift1Reverse" };
inline const juce::String pitchNote2 { "pitchNote2" };
inline const juce::String pitchShift2Gain { "pitchShift2Gain" };
inline const juce::String pitchShift2Reverse { "pitchShift2Reverse" };
inline const juce::String freqShiftFreq { "freqShiftFreq" };
inline const juce::String freqShiftReverse { "freqShiftReverse" };
inline const juce::String freqShiftGain { "freqShiftGain" };
inline const juce::String width { "width" };
inline const juce::String mod { "mod" };
// dry and wet are the level parameters; dryEnabled and wetEnabled are their separate on/off
// switches.
inline const juce::String dry { "dry" };
inline const juce::String wet { "wet" };
inline const juce::String dryEnabled { "dryEnabled" };
inline const juce::String wetEnabled { "wetEnabled" };
} // namespace ParameterIDs
