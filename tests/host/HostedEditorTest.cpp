// Novu's editor in a real host window: the VST3 loaded as a DAW loads it, its editor opened and
// closed again and again, with the audio still running afterwards.

#include "support/HostedNovu.h"
#include "support/HostedNovuSession.h"
#include "support/MessageLoop.h"
#include "support/StateChangeCounter.h"
#include "support/TestWorkload.h"
#include "support/WindowEvents.h"

#include <gtest/gtest.h>
#include <malloc.h>

#if NOVU_SANITIZED_BUILD
// From the sanitizer runtime (GCC installs no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace hostedEditorTest
{
namespace
{
using novu::test::StateChangeCounter;

/** A host's plug-in window: a plain top-level component holding the editor. */
struct HostWindow : juce::Component
{
    explicit HostWindow (juce::AudioProcessorEditor& editorToShow) : editor (editorToShow)
    {
        addAndMakeVisible (editor);
        setSize (juce::jmax (1, editor.getWidth()), juce::jmax (1, editor.getHeight()));
        setTopLeftPosition (10, 10);
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    ~HostWindow() override { removeChildComponent (&editor); }

    juce::AudioProcessorEditor& editor;
};

/** A safety net: a leak never settles, a loaded machine only settles later. */
constexpr int heapSettleCeilingMs = 20000;

void runMessageLoopFor (int milliseconds)
{
    novu::test::runMessageLoop (milliseconds);
}

/** Bytes of heap in use by the whole process, every thread included (the plug-in's message
    thread frees some of what the host thread allocates). */
std::int64_t heapBytesInUse()
{
#if NOVU_SANITIZED_BUILD
    // The sanitizers bring their own allocator, which the C library's statistics do not see.
    return (std::int64_t) __sanitizer_get_current_allocated_bytes();
#else
    return (std::int64_t) mallinfo2().uordblks;
#endif
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getMagnitude (0, buffer.getNumSamples());
}

/** The editor width the plug-in's state remembers; 0 when it remembers none. */
int rememberedEditorWidth (juce::AudioProcessor& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    return xml != nullptr ? xml->getIntAttribute ("pluginEditorWidth") : 0;
}
} // namespace

TEST (HostedEditor, OpensInAHostWindowWithTheProductSize)
{
    auto plugin = novu::test::loadHostedNovu();
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (plugin->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    {
        HostWindow window (*editor);
        runMessageLoopFor (300);

        EXPECT_TRUE (novu::test::runMessageLoopUntil ([&window] { return window.isShowing(); }));
        EXPECT_GE (editor->getWidth(), 460);
        EXPECT_GE (editor->getHeight(), 200);
        EXPECT_NEAR ((double) editor->getWidth() / (double) editor->getHeight(), 2.3, 0.02);
    }
    editor.reset();
}

TEST (HostedEditor, AResizeDragMarksTheProjectChangedAFewTimesASecondNotAtEveryStep)
{
    auto plugin = novu::test::loadHostedNovu();
    ASSERT_NE (plugin, nullptr);
    StateChangeCounter changes;
    plugin->addListener (&changes);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    {
        HostWindow window (*editor);
        ASSERT_TRUE (novu::test::runMessageLoopUntil ([&window] { return window.isShowing(); }));
        runMessageLoopFor (300);
        EXPECT_EQ (changes.count, 0) << "opening the editor is no change to the project";

        // The host's window dragged smaller at the pace of a screen's frames, the editor's side
        // following its width.
        const auto startWidth = editor->getWidth();
        constexpr int steps = 60;
        const auto start = juce::Time::getMillisecondCounterHiRes();

        for (int step = 1; step <= steps; ++step)
        {
            const auto width = startWidth - 4 * step;
            editor->setSize (width, juce::roundToInt (width / 2.3));
            runMessageLoopFor (16);
        }

        const auto seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        EXPECT_TRUE (novu::test::runMessageLoopUntil ([&] { return rememberedEditorWidth (*plugin) < startWidth; })) << "the state kept the old size";

        // The last step's report may still be on its way.
        runMessageLoopFor (1000);
        const auto reports = changes.count.load();
        EXPECT_GE (reports, 1) << "the host never heard that the editor's size changed";
        EXPECT_LE (reports, 2 + (int) (seconds * 5.0)) << "a report for every step of a " << seconds << " s drag";

        // A state the host restores is the host's own news: hearing of it, the project would be
        // marked changed as soon as it is opened.
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        ASSERT_NE (xml, nullptr);
        xml->setAttribute ("pluginEditorWidth", 900);
        xml->setAttribute ("lockedParams", "wet;dry");
        juce::AudioProcessor::copyXmlToBinary (*xml, state);
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        runMessageLoopFor (1000);
        EXPECT_EQ (changes.count, reports) << "a restored state was reported back to the host";
    }
    editor.reset();
    plugin->removeListener (&changes);
}

TEST (HostedEditor, OpeningAndClosingTwoHundredTimesLeavesThePluginWorking)
{
    auto plugin = novu::test::loadHostedNovu();
    ASSERT_NE (plugin, nullptr);
    novu::test::HostedNovuSession session (*plugin);
    session.prepare (48000.0, 512);

    auto openAndClose = [&] (bool show) {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        if (show)
        {
            HostWindow window (*editor);
            runMessageLoopFor (30);
        }
        editor.reset();
        EXPECT_EQ (plugin->getActiveEditor(), nullptr);
        // A DAW's event loop runs between its calls; this keeps the host's window events from
        // piling up in its X queue and counting as growth of the plug-in's heap.
        novu::test::readQueuedWindowEvents();
    };

    for (int i = 0; i < 3; ++i)
        openAndClose (true);

    // What one open editor holds, for scale.
    std::int64_t editorBytes = 0;
    {
        const auto before = heapBytesInUse();
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        editorBytes = heapBytesInUse() - before;
    }
    ASSERT_GT (editorBytes, 0);

    runMessageLoopFor (100);
    const auto heapBefore = heapBytesInUse();
    // The sanitizer runs open fewer (their leak checker sees every block left at exit anyway).
    const int openings = novu::test::TestWorkload::scale (200, 20);
    for (int i = 0; i < openings; ++i)
    {
        // Every tenth opening is shown in a window; the others are created and deleted at once, as
        // hosts do while scanning or restoring a session.
        openAndClose (i % 10 == 0);
        if (HasFatalFailure())
            return;
    }
    // Less than one editor's worth: not a single editor, look-and-feel or panel was left behind
    // (caches of the framework account for the little that stays). On a loaded machine the
    // framework's deferred releases may still be on their way, so the heap is given time to settle.
    runMessageLoopFor (100);
    std::int64_t growth = 0;
    novu::test::runMessageLoopUntil ([&] {
        growth = heapBytesInUse() - heapBefore;
        return growth < editorBytes;
    },
                                     heapSettleCeilingMs);
    EXPECT_LT (growth, editorBytes) << "one editor holds " << editorBytes << " bytes";

    // The audio still runs.
    auto& block = session.nextBlock (512);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            block.setSample (channel, i, 0.5f * std::sin ((float) i * 0.07f));
    const auto& out = session.process();
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 512; ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (channel, i)));
    EXPECT_GT (peakOf (out), 0.0f);
}
} // namespace hostedEditorTest
