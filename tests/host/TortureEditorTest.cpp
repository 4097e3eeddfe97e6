// Editor torture: opening and closing the hosted editor repeatedly, with audio and automation
// running meanwhile. Skipped while the plug-in has no editor.

#include "support/HostedNovu.h"
#include "support/HostedNovuSession.h"
#include "support/HostedState.h"
#include "support/MessageLoop.h"
#include "support/SignalChecks.h"
#include "support/StateChangeCounter.h"
#include "support/TestWorkload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace tortureEditorTest
{
using namespace novu::test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** Lets the message loop run for a while, so that timers, async updates and repaints happen. */
void pumpMessages (int milliseconds)
{
    novu::test::runMessageLoop (milliseconds);
}

#define NOVU_SKIP_WITHOUT_EDITOR(plugin) \
 if (! (plugin).hasEditor())             \
  GTEST_SKIP() << "the plug-in has no editor";
} // namespace

TEST (TortureEditor, OpenAndCloseRepeatedly)
{
    auto plugin = loadHostedNovu (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    NOVU_SKIP_WITHOUT_EDITOR (*plugin)

    for (int i = 0; i < TestWorkload::scale (10, 3); ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setVisible (true);
        editor->addToDesktop (0);
        pumpMessages (i % 3 == 0 ? 50 : 0);
        editor->removeFromDesktop();
    }
}

TEST (TortureEditor, SeveralEditorsOfSeveralInstancesAtOnce)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    std::vector<std::unique_ptr<juce::AudioProcessorEditor>> editors;

    for (int i = 0; i < 3; ++i)
    {
        plugins.push_back (loadHostedNovu (sampleRate, blockSize));
        ASSERT_NE (plugins.back(), nullptr);
        NOVU_SKIP_WITHOUT_EDITOR (*plugins.back())
        editors.emplace_back (plugins.back()->createEditorIfNeeded());
        ASSERT_NE (editors.back(), nullptr);
        editors.back()->addToDesktop (0);
        editors.back()->setVisible (true);
    }

    pumpMessages (100);

    // Closed in an order different from the opening one; one instance goes while another's
    // editor is still open.
    editors[1].reset();
    editors[0].reset();
    plugins[0].reset();
    pumpMessages (50);
    editors.clear();
    plugins.clear();
}

TEST (TortureEditor, OpenWhileAudioAndAutomationRun)
{
    auto plugin = loadHostedNovu (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    NOVU_SKIP_WITHOUT_EDITOR (*plugin)

    HostedNovuSession session (*plugin);
    session.prepare (sampleRate, blockSize);
    const auto parameters = session.getProductParameters();
    std::atomic<bool> running { true };
    std::atomic<int> nonFinite { 0 };

    std::thread audio ([&] {
        juce::Random random (30);

        while (running.load())
        {
            for (int i = 0; i < 4; ++i)
                parameters[random.nextInt (parameters.size())]->setValue (random.nextFloat());

            HostedNovuSession::fillNoise (session.nextBlock (blockSize), random);
            nonFinite += SignalChecks::countNonFinite (session.process());
        }
    });

    for (int i = 0; i < TestWorkload::scale (5, 2); ++i)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (200);

        // State saves from the message thread while the editor shows the changes.
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        pumpMessages (50);
    }

    running = false;
    audio.join();
    EXPECT_EQ (nonFinite.load(), 0);
}

TEST (TortureEditor, OpensAtASaneSizeAfterAStateWithAnAbsurdOne)
{
    auto plugin = loadHostedNovu (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);
    NOVU_SKIP_WITHOUT_EDITOR (*plugin)
    StateChangeCounter changes;
    plugin->addListener (&changes);

    for (auto [width, height] : { std::pair { "2147483647", "2147483647" }, std::pair { "1", "1" },
                                  std::pair { "-5", "100000" }, std::pair { "99999999999", "abc" } })
    {
        SCOPED_TRACE (testing::Message() << width << " x " << height);
        juce::XmlElement state ("Novu");
        state.setAttribute ("pluginEditorWidth", width);
        state.setAttribute ("pluginEditorHeight", height);
        juce::MemoryBlock bytes;
        juce::AudioProcessor::copyXmlToBinary (state, bytes);
        HostedState::setProcessorState (*plugin, bytes);

        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->addToDesktop (0);
        editor->setVisible (true);
        pumpMessages (300);
        EXPECT_TRUE (editor->getWidth() > 100 && editor->getWidth() <= 8192) << editor->getWidth();
        EXPECT_TRUE (editor->getHeight() > 100 && editor->getHeight() <= 8192) << editor->getHeight();

        // Bringing a stored size within bounds is the editor's own doing: a host told of it would
        // mark the project changed as soon as the editor opens.
        EXPECT_EQ (changes.count, 0);
    }

    plugin->removeListener (&changes);
}
} // namespace tortureEditorTest
