#pragma once

namespace vl::pluginCore
{

/** Keeps the two thumbs of a two-value slider and two parameters in step, from any thread:
    the first ID is the minimum thumb's parameter, the second the maximum thumb's. Both thumbs
    show the minimum parameter's value texts. The slider must outlive the attachment. */
class TwoValueSliderAttachment
{
public:
    TwoValueSliderAttachment (juce::AudioProcessorValueTreeState& state,
                              const juce::StringArray& parameterIDs,
                              juce::Slider& slider);
    ~TwoValueSliderAttachment();

    class Pimpl;

private:
    std::unique_ptr<Pimpl> pimpl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TwoValueSliderAttachment)
};

} // namespace vl::pluginCore
