#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace novu::test
{
/** The plug-in's own state bytes inside a hosted VST3 instance.

    A hosted instance's getStateInformation gives the host's wrapping (an XML with the
    component's and the controller's state in base64), and the framework's VST3 wrapper adds
    its private trailer (the bypass value) after the bytes the processor wrote. These helpers
    peel both layers off, or put them around chosen bytes, so that tests can hand the
    processor's setStateInformation exactly the bytes they mean to. */
class HostedState
{
public:
    /** The bytes that the processor's getStateInformation wrote. */
    static juce::MemoryBlock getProcessorState (juce::AudioPluginInstance&);

    /** Hands exactly these bytes to the processor's setStateInformation. */
    static void setProcessorState (juce::AudioPluginInstance&, const void* data, size_t size);
    static void setProcessorState (juce::AudioPluginInstance&, const juce::MemoryBlock&);

    /** The host blob that carries these processor bytes (what a project file would hold). */
    static juce::MemoryBlock wrapForHost (const void* data, size_t size);

    /** The component bytes of a host blob (processor bytes plus the wrapper's trailer). */
    static juce::MemoryBlock getComponentBytes (const juce::MemoryBlock& hostBlob);

    /** The processor bytes of component bytes: the wrapper's trailer removed when it is intact. */
    static juce::MemoryBlock stripWrapperTrailer (const juce::MemoryBlock& componentBytes);
};
} // namespace novu::test
