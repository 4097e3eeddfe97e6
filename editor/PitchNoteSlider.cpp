#include "PitchNoteSlider.h"

PitchNoteSlider::PitchNoteSlider (juce::AudioProcessorValueTreeState& stateToUse,
                                  const juce::String& parameterID,
                                  const juce::String& name)
    : PluginSliderControl (stateToUse, juce::StringArray (parameterID), juce::Slider::RotaryVerticalDrag, name)
{
    rebuildMenu();
    slider->setTextBoxIsEditable (false);

    // The attachment moves the knob after the parameter's listeners have been told (and, for a
    // change from another thread, only later, on the message thread), so the tick follows the
    // knob itself.
    slider->addListener (this);
}

PitchNoteSlider::~PitchNoteSlider()
{
    slider->removeListener (this);
}

juce::StringArray PitchNoteSlider::getLongIntervalNames()
{
    static const juce::StringArray names {
        "-1 Octave", "-Major 7th", "-minor 7th", "-Major 6th", "-minor 6th", "-Perfect 5th",
        "-Tritone", "-Perfect 4th", "-Major 3rd", "-minor 3rd", "-Major 2nd", "-minor 2nd",
        "-10 cents", "+0", "+10 cents", "+minor 2nd", "+Major 2nd", "+minor 3rd",
        "+Major 3rd", "+Perfect 4th", "+Tritone", "+Perfect 5th", "+minor 6th", "+Major 6th",
        "+minor 7th", "+Major 7th", "+1 Octave", "+1 Octave + 5th", "+2 Octave"
    };
    return names;
}

void PitchNoteSlider::rebuildMenu()
{
    // A host's plug-in wrapper may build the editor on its own thread while it holds the message
    // manager's lock, before it hands the plug-in that thread as its message thread.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    intervalMenu = juce::PopupMenu();

    const auto current = (int) slider->getValue();
    const auto names = getLongIntervalNames();
    const juce::Component::SafePointer<juce::Slider> knob (slider.get());

    // Highest interval at the top.
    for (int index = names.size() - 1; index >= 0; --index)
    {
        intervalMenu.addItem (names[index], true, index == current, [knob, index] {
            if (knob != nullptr)
                knob->setValue ((double) index, juce::sendNotificationAsync);
        });
    }
}

void PitchNoteSlider::sliderValueChanged (juce::Slider*)
{
    rebuildMenu();
}
