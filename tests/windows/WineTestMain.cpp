// Test entry point of the Windows build: the framework's GUI runtime lives for the whole run, on
// the main thread, as it does inside a host. Under Wine there is no display; nothing here opens
// a window.

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
