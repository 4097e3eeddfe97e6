// The parameter layout of NovuAudioProcessor, kept apart from the processor's audio code.

#include "NovuAudioProcessor.h"
#include "ParameterIDs.h"
#include "Parameters.h"

namespace
{
juce::AudioParameterBoolAttributes makeSwitchAttributes (const juce::String& onText, const juce::String& offText)
{
    return juce::AudioParameterBoolAttributes()
        .withStringFromValueFunction ([onText, offText] (bool value, int) { return value ? onText : offText; })
        .withValueFromStringFunction ([onText] (const juce::String& text) { return text == onText; });
}

juce::NormalisableRange<float> skewedRange (float start, float end, float centre)
{
    juce::NormalisableRange<float> range (start, end);
    range.setSkewForCentre (centre);
    return range;
}

juce::AudioParameterIntAttributes makeIntervalAttributes (const juce::StringArray& names)
{
    const auto highestIndex = names.size() - 1;

    return juce::AudioParameterIntAttributes()
        .withStringFromValueFunction ([names] (int value, int) { return names[value]; })
        .withValueFromStringFunction ([names, highestIndex] (const juce::String& text) { return juce::jmin (juce::jmax (0, names.indexOf (text)), highestIndex); });
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout NovuAudioProcessor::createParameterLayout()
{
    // A value that is not a finite number (a host's NaN, a typed "nan") never reaches a parameter.
    using Float = vl::pluginCore::FiniteValueParameter<juce::AudioParameterFloat>;
    using Int = vl::pluginCore::FiniteValueParameter<juce::AudioParameterInt>;
    using Bool = vl::pluginCore::FiniteValueParameter<juce::AudioParameterBool>;
    auto id = [] (const juce::String& parameterId) { return juce::ParameterID { parameterId, 1 }; };

    const auto oneDecimal = makeFloatAttributes (1);
    const auto integer = makeFloatAttributes (0);
    const juce::NormalisableRange<float> percentRange (0.0f, 100.0f);
    const auto preDelayRange = skewedRange (0.0f, 500.0f, 100.0f);

    vl::pluginCore::ParamSpecialTextHelper<int> noteDivisionTexts ({ 0, 18 }, 0);
    for (int v = 0; v <= 18; ++v)
        noteDivisionTexts.specialTexts[v] = getNoteDivisionName (31 - v);

    const auto lowCutRange = skewedRange (10.0f, 5000.0f, 1000.0f);
    const auto hiCutRange = skewedRange (100.0f, 20000.0f, 5000.0f);
    const auto intervalNames = getIntervalNames();
    const auto highestInterval = intervalNames.size() - 1;
    const auto shiftRange = skewedRange (-100.0f, 2000.0f, 0.0f);
    const juce::NormalisableRange<float> levelRange (-60.0f, 12.0f);
    const auto level = makeDecibelAttributes (-60.0f);

    const auto shiftText = juce::AudioParameterFloatAttributes()
                               .withStringFromValueFunction ([] (float v, int) {
                                   const auto magnitude = std::abs (v);
                                   if (magnitude >= 10.0f)
                                       return juce::String (juce::roundToInt (v));
                                   if (magnitude >= 1.0f)
                                       return juce::String (v, 1);
                                   if (magnitude <= 1.0e-4f)
                                       return juce::String ("0");
                                   return juce::String (v, 2);
                               })
                               // the framework's own parse, but an unreadable "nan" must not become the value
                               .withValueFromStringFunction ([] (const juce::String& text) {
                                   const auto value = text.getFloatValue();
                                   return std::isnan (value) ? 0.0f : value;
                               })
                               .withLabel (" Hz");

    const auto reverseTexts = makeSwitchAttributes ("Reverse Enabled", "Reverse Disabled");
    const auto enabledTexts = makeSwitchAttributes ("Enabled", "Disabled");
    const auto bypassedTexts = makeSwitchAttributes ("Enabled", "Bypassed");

    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;
    params.push_back (std::make_unique<Bool> (id (ParameterIDs::predelaySyncOption), "Sync Pre-Delay", false,
                                              makeSwitchAttributes ("Synced", "Free")));
    params.push_back (std::make_unique<Float> (id (ParameterIDs::predelayFreeTime), "Pre-Delay ms", preDelayRange, 0.0f,
                                               juce::AudioParameterFloatAttributes (oneDecimal).withLabel (" ms")));
    params.push_back (std::make_unique<Int> (id (ParameterIDs::predelayNoteTime), "Pre-Delay Note", 0, 18, 6,
                                             juce::AudioParameterIntAttributes()
                                                 .withStringFromValueFunction (noteDivisionTexts)
                                                 .withValueFromStringFunction (noteDivisionTexts)));

    auto addPercent = [&] (const juce::String& paramId, const juce::String& name, float defaultValue) {
        params.push_back (std::make_unique<Float> (id (paramId), name, percentRange, defaultValue,
                                                   juce::AudioParameterFloatAttributes (integer).withLabel (" %")));
    };

    addPercent (ParameterIDs::feedback, "Feedback", 50.0f);
    addPercent (ParameterIDs::size, "Size", 80.0f);
    addPercent (ParameterIDs::diffusion, "Diffusion", 100.0f);
    params.push_back (std::make_unique<Bool> (id (ParameterIDs::freeze), "Freeze", false, enabledTexts));
    params.push_back (std::make_unique<Float> (id (ParameterIDs::lowCut), "Low Cut", lowCutRange, 10.0f,
                                               juce::AudioParameterFloatAttributes (integer).withLabel (" Hz")));
    params.push_back (std::make_unique<Float> (id (ParameterIDs::hiCut), "High Cut", hiCutRange, 20000.0f,
                                               juce::AudioParameterFloatAttributes (integer).withLabel (" Hz")));
    params.push_back (std::make_unique<Int> (id (ParameterIDs::pitchNote1), "Shift I", 0, highestInterval, 26,
                                             makeIntervalAttributes (intervalNames)));
    addPercent (ParameterIDs::pitchShift1Gain, "Shift I Level", 90.0f);
    params.push_back (std::make_unique<Bool> (id (ParameterIDs::pitchShift1Reverse), "Shift I Reverse", false, reverseTexts));
    params.push_back (std::make_unique<Int> (id (ParameterIDs::pitchNote2), "Shift II", 0, highestInterval, 28,
                                             makeIntervalAttributes (intervalNames)));
    addPercent (ParameterIDs::pitchShift2Gain, "Shift II Level", 75.0f);
    params.push_back (std::make_unique<Bool> (id (ParameterIDs::pitchShift2Reverse), "Shift II Reverse", false, reverseTexts));
    params.push_back (std::make_unique<Float> (id (ParameterIDs::freqShiftFreq), "Shift III", shiftRange, 0.0f, shiftText));
    params.push_back (std::make_unique<Bool> (id (ParameterIDs::freqShiftReverse), "Shift III Reverse", false, reverseTexts));
    addPercent (ParameterIDs::freqShiftGain, "Shift III Level", 0.0f);
    addPercent (ParameterIDs::width, "Width", 100.0f);
    addPercent (ParameterIDs::mod, "Mod", 50.0f);
    params.push_back (std::make_unique<Float> (id (ParameterIDs::dry), "dry", levelRange, -6.0f,
                                               juce::AudioParameterFloatAttributes (level).withLabel (" dB")));
    params.push_back (std::make_unique<Float> (id (ParameterIDs::wet), "wet", levelRange, -6.0f,
                                               juce::AudioParameterFloatAttributes (level).withLabel (" dB")));
    params.push_back (std::make_unique<Bool> (id (ParameterIDs::dryEnabled), "Enable Dry Signal", true, bypassedTexts));
    params.push_back (std::make_unique<Bool> (id (ParameterIDs::wetEnabled), "Enable Wet Signal", true, bypassedTexts));

    return { params.begin(), params.end() };
}
