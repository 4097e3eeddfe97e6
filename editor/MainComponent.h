#pragma once

#include <vl_plugin_core/vl_plugin_core.h>
#include "PitchNoteSlider.h"

/** Novu's main panel: every knob, fader and switch of the parameters, the "Size" and "Diffusion"
    labels, the switch icons, the dry/wet lock and the tooltips.

    Seven parameters decide which controls are enabled, shown and how they are tinted. Their
    changes may come from any thread, so they only raise a flag; a 40 ms timer on the message
    thread applies them.
*/
class MainComponent : public juce::Component,
                      public juce::Timer,
                      public juce::AudioProcessorParameter::Listener
{
public:
    using SliderControl = vl::pluginCore::PluginSliderControl;
    using ToggleControl = vl::pluginCore::PluginToggleControl;
    using IconButton = vl::pluginCore::ComponentIgnoringRightButton<juce::DrawableButton>;

    static constexpr int refreshIntervalMs = 40;
    static constexpr juce::uint32 initialPanelArgb = 0xff555555;

    explicit MainComponent (vl::pluginCore::PluginProcessor&);
    ~MainComponent() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    /** Applies the watched parameters when one of them (or the lock) changed since the last tick. */
    void timerCallback() override;

    /** Any thread: only raises the refresh flag. */
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}

    /** Adds the dry and wet IDs to the processor's locked parameters, or removes them. */
    void setDryWetLocked (bool locked);

    /** A level knob's thumb colour: nearly transparent at level 0, then from 55 % to full opacity. */
    static juce::Colour levelColour (juce::Colour colour, float level);

    juce::Colour getPanelColour() const noexcept { return panelColour; }
    bool isRefreshPending() const noexcept { return parametersChanged.load(); }

private:
    void setUpSliderControl (juce::Slider&);
    void createButtons();
    void setTooltips();
    void refresh();
    float getWatchedValue (int index) const;

    vl::pluginCore::PluginProcessor& processor;

public:
    // The controls are public so that the editor's tests and the host can find them.
    SliderControl preDelayFreeSlider;
    SliderControl preDelayNoteSlider;
    SliderControl feedbackSlider;
    PitchNoteSlider shift1Slider;
    PitchNoteSlider shift2Slider;
    SliderControl shift3Slider;
    std::array<std::unique_ptr<ToggleControl>, 3> reverseToggles;
    std::unique_ptr<ToggleControl> freezeToggle;
    std::unique_ptr<ToggleControl> syncToggle;
    SliderControl shift1LevelSlider;
    SliderControl shift2LevelSlider;
    SliderControl shift3LevelSlider;
    juce::Label sizeLabel;
    juce::Label diffusionLabel;
    SliderControl sizeSlider;
    SliderControl diffusionSlider;
    SliderControl widthSlider;
    SliderControl modSlider;
    SliderControl lowCutSlider;
    SliderControl highCutSlider;
    SliderControl drySlider;
    SliderControl wetSlider;
    std::unique_ptr<ToggleControl> dryToggle;
    std::unique_ptr<ToggleControl> wetToggle;
    std::unique_ptr<IconButton> dryWetLockButton;

private:
    enum WatchedParameter
    {
        dryEnabledParameter,
        wetEnabledParameter,
        freezeParameter,
        syncParameter,
        shift1GainParameter,
        shift2GainParameter,
        shift3GainParameter,
        numWatchedParameters
    };

    juce::Colour panelColour { initialPanelArgb };
    std::array<juce::AudioProcessorParameter*, numWatchedParameters> watchedParameters {};
    std::atomic<bool> parametersChanged { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainComponent)
};
