#pragma once

#include <vl_plugin_core/vl_plugin_core.h>

/** The knob of a pitch-shift interval ("Shift I", "Shift II"): an interval index 0 to 28 whose value
    box cannot be typed into, with a ready-built menu of the 29 intervals under their long names,
    highest first, the current one ticked. The look-and-feel's value box shows the menu on a click;
    choosing an item moves the knob, and through its attachment the parameter.

    The menu is message-thread data. It follows the knob, which the attachment moves on the message
    thread whichever thread changed the parameter.
*/
class PitchNoteSlider : public vl::pluginCore::PluginSliderControl,
                        private juce::Slider::Listener
{
public:
    PitchNoteSlider (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, const juce::String& name);
    ~PitchNoteSlider() override;

    /** The 29 long interval names in index order, "-1 Octave" to "+2 Octave". */
    static juce::StringArray getLongIntervalNames();

    /** The interval menu as last rebuilt; read and shown on the message thread. */
    const juce::PopupMenu& getIntervalMenu() const noexcept { return intervalMenu; }

    /** Rebuilds the menu from scratch, ticking the interval the knob shows. Message thread only (or a
        thread that holds the message manager's lock). */
    void rebuildMenu();

private:
    void sliderValueChanged (juce::Slider*) override;

    juce::PopupMenu intervalMenu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PitchNoteSlider)
};
