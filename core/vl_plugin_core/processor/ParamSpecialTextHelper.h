#pragma once

namespace vl::pluginCore
{

/** Gives an integer (or other numeric) parameter value texts from a table, with the plain
    number outside it. Handed to the framework as both the value-to-text and the
    text-to-value function of a parameter.

    Entered text that is exactly one of the special texts (blanks around it ignored) selects
    that value, so every text the parameter shows reads back as itself; any other text is read
    as a plain number truncated toward zero ("7" is value 7, even where 7 has a text of its own).
*/
template <typename T>
class ParamSpecialTextHelper
{
public:
    ParamSpecialTextHelper() = default;

    ParamSpecialTextHelper (juce::NormalisableRange<T> rangeToUse, int decimals, std::map<T, juce::String> texts = {})
        : range (std::move (rangeToUse)), numDecimals (decimals), specialTexts (std::move (texts))
    {
    }

    juce::String operator() (T value, int maximumStringLength) const
    {
        if (auto it = specialTexts.find (value); it != specialTexts.end() && it->second.isNotEmpty())
            return it->second;

        if (numDecimals == 0)
            return juce::String (static_cast<int> (value));

        const auto places = (maximumStringLength > 0 && maximumStringLength < numDecimals) ? maximumStringLength
                                                                                           : numDecimals;
        return juce::String (static_cast<float> (value), places);
    }

    T operator() (const juce::String& text) const
    {
        // A special text such as "1/4" must not be read as its leading number.
        const auto trimmed = text.trim();

        for (const auto& [value, specialText] : specialTexts)
            if (specialText.isNotEmpty() && specialText == trimmed)
                return value;

        const auto number = static_cast<double> (static_cast<float> (text.getFloatValue()));

        if (! std::isfinite (number))
            return T {};

        // Keep the truncation defined for numbers beyond what T can hold.
        const auto limited = juce::jlimit (static_cast<double> (std::numeric_limits<T>::lowest()),
                                           static_cast<double> (std::numeric_limits<T>::max()),
                                           number);
        return static_cast<T> (limited);
    }

    juce::NormalisableRange<T> range;
    int numDecimals = 0;
    std::map<T, juce::String> specialTexts;
};

} // namespace vl::pluginCore
