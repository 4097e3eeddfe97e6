/*
 * Tests PluginMoveDetector's listener notifications. RecordingListener logs each callback as a
 * word, so the order of events can be compared as one list. The test calls checkNow by hand and
 * injects isAnotherProcessInFront, so both the window position and the foreground state are under
 * its control.
 */
#include <gtest/gtest.h>
#include <vl_plugin_core/vl_plugin_core.h>

using vl::pluginCore::PluginMoveDetector;

namespace
{
struct RecordingListener : PluginMoveDetector::Listener
{
    void pluginMoved (PluginMoveDetector&) override { events.add ("moved"); }
    void foregroundChanged (PluginMoveDetector&, bool other) override { events.add (other ? "other in front" : "own in front"); }
    void integerScaleChanged (PluginMoveDetector&, bool even) override { events.add (even ? "even scale" : "plain scale"); }

    juce::StringArray events;
};
} // namespace

TEST (PluginMoveDetector, ReportsForegroundChangesAndMovesOfTheWindow)
{
    juce::Component editor;
    editor.setBounds (0, 0, 300, 200);

    bool otherInFront = false;
    PluginMoveDetector detector (editor);
    detector.isAnotherProcessInFront = [&] { return otherInFront; };

    RecordingListener listener;
    detector.addListener (&listener);
    detector.addListener (&listener); // told the scale again, but listed once
    // Each addListener call reports the current integer-scale state at once; "plain scale" means
    // the even flag is false.
    EXPECT_EQ (listener.events, juce::StringArray ("plain scale", "plain scale"));
    listener.events.clear();

    // Without a window peer nothing is looked at.
    detector.checkNow();
    EXPECT_TRUE (listener.events.isEmpty());

    // Only now does the editor get a peer, so checks start to look at its position.
    editor.addToDesktop (0);
    editor.setTopLeftPosition (40, 50);
    detector.checkNow();
    EXPECT_EQ (listener.events, juce::StringArray ("moved"));

    detector.checkNow(); // no move, no news
    EXPECT_EQ (listener.events.size(), 1);

    otherInFront = true;
    editor.setTopLeftPosition (60, 70);
    detector.checkNow();
    detector.checkNow();
    // While another process is in front, a further check stays silent and the move made in the
    // meantime is not reported.
    EXPECT_EQ (listener.events, juce::StringArray ("moved", "other in front")); // moves unseen meanwhile

    otherInFront = false;
    detector.checkNow();
    // When our process is back in front, that is reported first and then the move that had been
    // held back.
    EXPECT_EQ (listener.events, juce::StringArray ("moved", "other in front", "own in front", "moved"));

    // The peer is removed before the editor is destroyed.
    editor.removeFromDesktop();
}
