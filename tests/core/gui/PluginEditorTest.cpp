// The editor base: first size, display rules, size memory, the update-check schedule, the
// change-log panel, parameter lookup and the shared look-and-feel.

#include "support/CoreTestProcessor.h"
#include "support/LoopbackHttpServer.h"
#include "support/MessageLoop.h"
#include "support/ScopedDataRoot.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using vl::pluginCore::PluginEditor;
using vl::pluginCore::SettingsStore;
using novu::test::LoopbackHttpServer;

namespace
{
// Tests the product editor base through a fixture that gives each test its own data root, a
// processor whose update server and editor factory the test chooses, and the shared settings
// store, which the tests read and write directly. Each case opens a TestEditor, whose size limits,
// 2.3 aspect ratio and display area are fixed, and then checks its size, the sizes the processor
// and the settings remember, the requests reaching a loopback HTTP server, and the change-log
// panel. Update checks run on the checker's thread, so tests that expect a request wait for that
// thread to end and then deliver its pending update before judging. The settings-file tests run
// without the fixture and copy a stored file in first, because the store reads that file when its
// first share is made.
constexpr juce::int64 dayMs = 86400000;
// Together with dayMs, this sets stored times relative to the current time, so each schedule case
// lands a known distance from its threshold.
constexpr juce::int64 hourMs = 3600000;

/** A product on the test processor whose update server the test chooses. */
struct UpdatingProcessor : novu::test::CoreTestProcessor
{
    UpdatingProcessor() { addParameterListeners(); }
    juce::String getUpdateUrl() const override { return updateUrl; }
    // Returns nullptr unless a test has set makeEditor, which only the createEditor test does.
    vl::pluginCore::PluginEditor* createPluginEditor() override { return makeEditor ? makeEditor() : nullptr; }

    juce::String updateUrl;
    std::function<vl::pluginCore::PluginEditor*()> makeEditor;
};

/** A product editor with the product's limits and ratio, on a display the test chooses. */
struct TestEditor : PluginEditor
{
    // The area is held, not queried, so each case puts the editor on a display of its own choosing
    // without a real screen.
    TestEditor (vl::pluginCore::PluginProcessor& p, juce::Rectangle<int> area)
        : PluginEditor (p), userArea (area) {}

    // Minimum 200 x 200 and maximum 10000 x 10000; the maximum is what the constrainer keeps when
    // no display area is known.
    SizeLimits getSizeLimits() const override { return { 200, 200, 10000, 10000 }; }
    // Width over height; 1050 / 2.3 = 456.5, which gives the 457 of the first opening.
    double getAspectRatio() const override { return 2.3; }
    juce::Rectangle<int> getDisplayUserArea() const override { return userArea; }

    juce::Rectangle<int> userArea;
};

// Large enough that the 1050 x 457 first size fits, so no display rule shrinks it.
const juce::Rectangle<int> largeDisplay { 0, 0, 1920, 1080 };

struct EditorFixture : ::testing::Test
{
    // Members are built in declaration order, so the data root exists before the processor and the
    // settings share are made, and it is torn down after them.
    novu::test::ScopedDataRoot dataRoot;
    std::unique_ptr<UpdatingProcessor> processor = std::make_unique<UpdatingProcessor>();
    // This share and the processor's keep one store alive for the whole test, so settings written
    // here are the ones the editor reads.
    juce::SharedResourcePointer<SettingsStore> settings;

    // Stamping the last check with the current time keeps the once-a-day schedule from starting a
    // request; tests that want a check overwrite this value.
    void SetUp() override
    {
        // Nothing goes online unless a test asks for it.
        setSetting (SettingsStore::lastVersionCheckId, juce::String (juce::Time::currentTimeMillis()));
    }

    // Values are written as strings, as the settings file holds them, so tests can also store
    // malformed ones such as "abc" or an out-of-range number.
    void setSetting (const juce::Identifier& key, const juce::String& value)
    {
        settings->settingsTree.setProperty (key, value, nullptr);
    }

    juce::String getSetting (const juce::Identifier& key)
    {
        return settings->settingsTree.getProperty (key).toString();
    }

    // The size, the display rules and the update schedule all take effect in initialise, so every
    // test opens editors through here or repeats both steps itself.
    std::unique_ptr<TestEditor> openEditor (juce::Rectangle<int> area = largeDisplay)
    {
        auto editor = std::make_unique<TestEditor> (*processor, area);
        editor->initialise();
        return editor;
    }

    /** Lets the checker's current run finish and hands its result to the editor. */
    static void finishRun (PluginEditor& editor)
    {
        // A fatal assertion in this helper returns only from the helper, so a test that times out
        // here goes on to its own expectations.
        auto& checker = editor.getUpdateChecker();
        ASSERT_TRUE (checker.waitForThreadToExit (120000)); // a safety net: the request ends in seconds
        // Delivers any pending asynchronous update on this thread, so the editor's result
        // callbacks have run before the caller's expectations.
        checker.handleUpdateNowIfNeeded();
    }
};
} // namespace

TEST_F (EditorFixture, FirstOpeningIs1050By457)
{
    auto editor = openEditor();
    EXPECT_EQ (editor->getWidth(), 1050);
    EXPECT_EQ (editor->getHeight(), 457);
    EXPECT_EQ (processor->editorWidth, 1050);
    EXPECT_EQ (processor->editorHeight, 457);

    // The host's first sizing is not a user resize: the settings keep no size.
    EXPECT_FALSE (settings->settingsTree.hasProperty (SettingsStore::defaultWidthKey));

    // The change-log panel covers the whole editor but stays hidden until a change log arrives.
    EXPECT_EQ (editor->getChangeLogComponent().getBounds(), editor->getLocalBounds());
    EXPECT_FALSE (editor->getChangeLogComponent().isVisible());
    EXPECT_EQ (editor->getResizerSize(), 23);
    // The corner resizer is 23 pixels square in the bottom-right corner: 1050 - 23 = 1027 and 457
    // - 23 = 434.
    EXPECT_EQ (editor->getCornerResizer().getBounds(), juce::Rectangle<int> (1027, 434, 23, 23));

    // The editor's look-and-feel carries the editor size as well, so it is checked after the cast.
    auto* lookAndFeel = dynamic_cast<vl::pluginCore::LookAndFeel*> (&editor->getLookAndFeel());
    ASSERT_NE (lookAndFeel, nullptr);
    EXPECT_EQ (lookAndFeel->editorWidth, 1050);
    EXPECT_EQ (lookAndFeel->editorHeight, 457);
}

TEST_F (EditorFixture, StoredSizesAndTheirFallbacks)
{
    struct Case
    {
        const char* width;
        const char* height;
        // Expected sizes come from the stored strings after the fallback and the ratio have been
        // applied.
        int expectedWidth, expectedHeight;
    } cases[] = {
        { "0", "0", 1050, 457 },
        { "-5", "-5", 1050, 457 },
        { "abc", "x", 1050, 457 },
        { "", "", 1050, 457 },
        { "800", "400", 800, 348 }, // the ratio is applied to the stored size
        { "920", "400", 920, 400 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + c.height);
        // Setting both to -1 clears the processor's memory, so only the settings decide the size
        // in each case.
        processor->editorWidth = processor->editorHeight = -1;
        setSetting (SettingsStore::defaultWidthKey, c.width);
        setSetting (SettingsStore::defaultHeightKey, c.height);

        auto editor = openEditor();
        EXPECT_EQ (editor->getWidth(), c.expectedWidth);
        // Zero, negative, non-numeric and empty strings all fall back to 1050 x 457; 800 x 400
        // becomes 800 x 348 because 800 / 2.3 = 347.8, while 920 x 400 already has the ratio.
        EXPECT_EQ (editor->getHeight(), c.expectedHeight);
    }

    // A size the processor remembers (the host state's) wins over the settings.
    processor->editorWidth = 690;
    processor->editorHeight = 300;
    auto editor = openEditor();
    // The ratio is not reapplied here: 690 / 2.3 = 300 exactly.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 690, 300));
}

TEST_F (EditorFixture, DisplayRulesKeepTheEditorOnScreen)
{
    struct Case
    {
        juce::Rectangle<int> area;
        juce::Rectangle<int> expected;
        // Across the cases the constrainer's maximum height is the area height less 90 (1080 - 90
        // = 990, 400 - 90 = 310, 900 - 90 = 810), while the first opening keeps 100 below it; an
        // empty area leaves the 10000 limit.
        int maximumHeight;
    } cases[] = {
        { { 0, 0, 800, 1080 }, { 0, 0, 790, 343 }, 990 },  // too wide: area width - 10, height from the ratio
        { { 0, 0, 1920, 400 }, { 0, 0, 690, 300 }, 310 },  // too tall: area height - 100, width from the ratio
        { { 0, 0, 1050, 900 }, { 0, 0, 1050, 457 }, 810 }, // just fits
        { {}, { 0, 0, 1050, 457 }, 10000 },                // no display known: no rules
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.area.toString());
        // Clearing the processor's memory makes the display rules act on the 1050 x 457 first size
        // in every case.
        processor->editorWidth = processor->editorHeight = -1;
        auto editor = openEditor (c.area);
        EXPECT_EQ (editor->getBounds(), c.expected);

        // The limits of the display reach the constrainer with the next resize.
        editor->setSize (460, 200);
        EXPECT_EQ (editor->getBoundsConstrainer().getMaximumHeight(), c.maximumHeight);
    }
}

TEST_F (EditorFixture, HostResizesChangeOnlyTheProcessorsMemory)
{
    auto editor = openEditor();
    // A plain setSize stands for the host resizing the window; the pointer is not on the corner.
    editor->setSize (920, 400);

    EXPECT_EQ (processor->editorWidth, 920);
    EXPECT_EQ (processor->editorHeight, 400);
    EXPECT_FALSE (settings->settingsTree.hasProperty (SettingsStore::defaultWidthKey));
    EXPECT_FALSE (settings->settingsTree.hasProperty (SettingsStore::defaultHeightKey));
}

TEST_F (EditorFixture, ResizesWithThePointerOnTheCornerAreRememberedInTheSettings)
{
    auto editor = openEditor();
    // Putting the editor on the desktop gives it a peer, which the synthetic mouse events need.
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->setTopLeftPosition (0, 0);

    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    // Mouse events as the window system delivers them: onto the corner, then a drag inwards.
    auto time = juce::Time::currentTimeMillis();
    // Each event gets a strictly later timestamp, so the framework does not merge or reorder them.
    const auto send = [&] (juce::Point<float> position, juce::ModifierKeys buttons) {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, ++time);
    };

    const auto corner = editor->getCornerResizer().getBounds().getCentre().toFloat();
    // The button-less move comes first so the resizer sees the pointer over it before the press.
    send (corner, {});
    ASSERT_TRUE (editor->getCornerResizer().isMouseOverOrDragging());

    send (corner, novu::test::leftButton);
    // The drag offsets, 60 x 26 and 130 x 57, roughly follow the 2.3 ratio, so the constrainer
    // shrinks both sides.
    send (corner - juce::Point<float> (60.0f, 26.0f), novu::test::leftButton);
    send (corner - juce::Point<float> (130.0f, 57.0f), novu::test::leftButton);
    send (corner - juce::Point<float> (130.0f, 57.0f), {});

    EXPECT_LT (editor->getWidth(), 1050);
    // A resize made while the pointer drags the corner reaches the settings as well as the
    // processor.
    EXPECT_EQ (getSetting (SettingsStore::defaultWidthKey), juce::String (editor->getWidth()));
    EXPECT_EQ (getSetting (SettingsStore::defaultHeightKey), juce::String (editor->getHeight()));
    EXPECT_EQ (processor->editorWidth, editor->getWidth());
    EXPECT_EQ (processor->editorHeight, editor->getHeight());

    // Away from the corner, a host resize leaves the settings alone again.
    send ({ 10.0f, 10.0f }, {});
    const auto stored = getSetting (SettingsStore::defaultWidthKey);
    editor->setSize (690, 300);
    EXPECT_EQ (getSetting (SettingsStore::defaultWidthKey), stored);
    EXPECT_EQ (processor->editorWidth, 690);

    // Taken off the desktop before the editor is destroyed at the end of the scope.
    editor->removeFromDesktop();
}

TEST_F (EditorFixture, VersionCheckRunsOnceADayAgainstTheServer)
{
    // The reply names the plugin's own version, so the check finds nothing newer; each checking
    // case expects a single request, which shows no change-log fetch follows.
    LoopbackHttpServer server ([] { LoopbackHttpServer::Reply r; r.body = "winVersion:" JucePlugin_VersionString ";winReleaseDate:5"; return r; }());
    processor->updateUrl = server.getUrl();

    struct Case
    {
        const char* description;
        juce::int64 lastCheckAgo;
        const char* checkForUpdates;
        bool beta;
        // Whether opening the editor starts a version request: only when checks are switched on
        // with exactly "1", the build is not a beta, and a day or more has passed since the last
        // check or none is stored.
        bool checks;
    } cases[] = {
        { "checked a minute short of a day ago", dayMs - 60000, "1", false, false },
        { "checked a day ago", dayMs, "1", false, true },
        { "never checked", -1, "1", false, true },
        { "checks switched off", dayMs, "0", false, false },
        { "checks switched to a foreign value", dayMs, "yes", false, false },
        { "a beta version", dayMs, "1", true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        // Requests are counted from the server's running list, because the server lives across all
        // the cases.
        const auto before = server.getRequestedPaths().size();
        const auto now = juce::Time::currentTimeMillis();

        if (c.lastCheckAgo < 0)
            settings->settingsTree.removeProperty (SettingsStore::lastVersionCheckId, nullptr);
        else
            setSetting (SettingsStore::lastVersionCheckId, juce::String (now - c.lastCheckAgo));

        setSetting (SettingsStore::checkForUpdatesId, c.checkForUpdates);
        processor->beta = c.beta;

        auto editor = openEditor();
        // A started check is either still running or has already reached the server, so both count
        // at this point.
        EXPECT_EQ (editor->getUpdateChecker().isThreadRunning() || server.getRequestedPaths().size() > before, c.checks);
        // Also runs when no check started, so each case leaves the checker idle before the next
        // editor opens.
        finishRun (*editor);

        EXPECT_EQ (server.getRequestedPaths().size() - before, c.checks ? 1 : 0);

        if (c.checks)
        {
            EXPECT_EQ (server.getRequestedPaths().getReference (before), "/updates/lastVersion.php");
            // A check that ran stores its time, so the next opening inside a day stays offline.
            EXPECT_GE (getSetting (SettingsStore::lastVersionCheckId).getLargeIntValue(), now);
        }
    }
}

TEST_F (EditorFixture, ChangeLogIsFetchedForFreshReleasesOrAfterAWeek)
{
    LoopbackHttpServer server ([] { LoopbackHttpServer::Reply r; r.body = "1.0.5: longer tails"; return r; }());
    processor->updateUrl = server.getUrl();

    struct Case
    {
        const char* description;
        bool newer;
        juce::int64 releasedAgo;
        juce::int64 changeLogShownAgo;
        // Fetched when the release is fresh (two hours counts, three days does not) or when the
        // change log was last shown more than a week ago (eight days counts, one does not), and
        // only when the version is newer.
        bool fetches;
    } cases[] = {
        { "released 2 hours ago, shown yesterday", true, 2 * hourMs, dayMs, true },
        { "released 3 days ago, shown yesterday", true, 3 * dayMs, dayMs, false },
        { "released 3 days ago, shown 8 days ago", true, 3 * dayMs, 8 * dayMs, true },
        { "not newer", false, 2 * hourMs, 8 * dayMs, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        const auto now = juce::Time::currentTimeMillis();
        setSetting (SettingsStore::lastChangeLogTimeId, juce::String (now - c.changeLogShownAgo));
        const auto before = server.getRequestedPaths().size();

        auto editor = openEditor();
        // Calling the callback directly stands in for a finished version check, so the only
        // request the server can see here is the change-log fetch.
        editor->versionCheckFinished (editor->getUpdateChecker(), c.newer, now - c.releasedAgo);
        finishRun (*editor);

        EXPECT_EQ (server.getRequestedPaths().size() - before, c.fetches ? 1 : 0);
        EXPECT_EQ (editor->getChangeLogComponent().isVisible(), c.fetches);
        // The check time is renewed even in the cases that fetch nothing.
        EXPECT_GE (getSetting (SettingsStore::lastVersionCheckId).getLargeIntValue(), now);
        // The change-log time moves only when a fetch took place, so a skipped change log stays
        // due for later openings.
        EXPECT_EQ (getSetting (SettingsStore::lastChangeLogTimeId).getLargeIntValue() >= now, c.fetches);

        if (c.fetches)
        {
            EXPECT_EQ (server.getRequestedPaths().getReference (before), "/updates/changeLogWin.php");
            // The server's reply text reaches the panel's text editor unchanged.
            EXPECT_EQ (editor->getChangeLogComponent().getChangeLogDisplay().textEditor.getText(), "1.0.5: longer tails");
        }
    }
}

TEST_F (EditorFixture, EmptyChangeLogKeepsThePanelHidden)
{
    auto editor = openEditor();
    // An empty change log counts as nothing to show.
    editor->changeLogReceived (editor->getUpdateChecker(), {});
    EXPECT_FALSE (editor->getChangeLogComponent().isVisible());
}

TEST_F (EditorFixture, ChangeLogPanelIsModalWithinTheEditor)
{
    auto editor = openEditor();
    juce::Component control, disabledBefore;
    editor->addAndMakeVisible (control);
    editor->addAndMakeVisible (disabledBefore);
    // This child is disabled before the panel opens, so closing the panel must restore each
    // child's own state rather than enabling everything.
    disabledBefore.setEnabled (false);

    editor->changeLogReceived (editor->getUpdateChecker(), "1.0.5: longer tails");
    auto& panel = editor->getChangeLogComponent();
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.isEnabled());
    EXPECT_FALSE (control.isEnabled());
    // While the panel is shown, the editor's other children and the corner resizer are disabled,
    // so only the panel takes input.
    EXPECT_FALSE (editor->getCornerResizer().isEnabled());

    // Calls the close button's handler directly rather than clicking, so no mouse events are
    // needed.
    panel.getCloseButton().onClick();
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (control.isEnabled());
    EXPECT_TRUE (disabledBefore.isEnabled());
    EXPECT_TRUE (editor->getCornerResizer().isEnabled());
}

TEST_F (EditorFixture, ControlsLeadTheHostToTheirParameters)
{
    auto editor = openEditor();
    vl::pluginCore::PluginSliderControl size (processor->parameters, "size", juce::Slider::RotaryHorizontalVerticalDrag, "Size");
    vl::pluginCore::PluginToggleControl freeze (processor->parameters, "freeze", "Freeze", "off", "on");
    juce::Component byId, unknown, inner;
    byId.setComponentID ("dry");
    unknown.setComponentID ("nothing");
    size.addAndMakeVisible (inner);

    // The parameter's host index is the value each lookup must return.
    const auto indexOf = [&] (const juce::String& id) { return processor->parameters.getParameter (id)->getParameterIndex(); };

    EXPECT_EQ (editor->getControlParameterIndex (*size.slider), indexOf ("size"));
    EXPECT_EQ (editor->getControlParameterIndex (inner), indexOf ("size"));
    // Lookups go by the plugin control that holds a component (its slider, its button or a child
    // inside it) or, failing that, by the component's own ID naming a parameter; anything else
    // gives -1.
    EXPECT_EQ (editor->getControlParameterIndex (freeze.getButton()), indexOf ("freeze"));
    EXPECT_EQ (editor->getControlParameterIndex (byId), indexOf ("dry"));
    EXPECT_EQ (editor->getControlParameterIndex (unknown), -1);
    EXPECT_EQ (editor->getControlParameterIndex (size), -1); // the control itself is not its own ancestor
}

TEST_F (EditorFixture, TwoEditorsShareOneLookAndFeel)
{
    auto first = openEditor();
    auto otherProcessor = std::make_unique<UpdatingProcessor>();
    // Built without the fixture's helper so it belongs to a second processor.
    auto second = std::make_unique<TestEditor> (*otherProcessor, largeDisplay);
    second->initialise();

    auto& shared = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_NE (dynamic_cast<vl::pluginCore::LookAndFeel*> (&shared), nullptr);
    EXPECT_EQ (&first->getLookAndFeel(), &shared);
    // Both editors use the framework's default look-and-feel, which is the product's while any
    // editor exists.
    EXPECT_EQ (&second->getLookAndFeel(), &shared);

    first.reset();
    // The default survives while one editor is left.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &shared);

    second.reset();
    // Once the last editor is gone the default is no longer the product's.
    EXPECT_EQ (dynamic_cast<vl::pluginCore::LookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST_F (EditorFixture, ProcessorCreatesAndInitialisesTheEditor)
{
    processor->makeEditor = [this] { return new TestEditor (*processor, largeDisplay); };
    // createEditor goes through createPluginEditor and also initialises the editor, which is why
    // it already has the first size here without an initialise call.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 1050);
    EXPECT_EQ (editor->getHeight(), 457);
}

TEST_F (EditorFixture, StoredCheckTimesAtTheEndsOfTheRangeNeitherCrashNorCheckAtEveryOpening)
{
    LoopbackHttpServer server ([] { LoopbackHttpServer::Reply r; r.body = "winVersion:" JucePlugin_VersionString ";winReleaseDate:5"; return r; }());
    processor->updateUrl = server.getUrl();
    const auto now = juce::Time::currentTimeMillis();

    struct Case
    {
        const char* description;
        juce::String lastVersionCheck;
        // A stored time at or after the current time means no check is due; times before the
        // epoch, down to the smallest int64, mean one is, and an unparseable number counts as a
        // future one.
        bool checksAtFirstOpening;
    } cases[] = {
        { "the largest time", juce::String (std::numeric_limits<juce::int64>::max()), false },
        { "a number beyond the range", "99999999999999999999999", false },
        { "a day in the future", juce::String (now + dayMs), false },
        { "the smallest time", juce::String (std::numeric_limits<juce::int64>::min()), true },
        { "a millisecond before the epoch", "-1", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        setSetting (SettingsStore::lastVersionCheckId, c.lastVersionCheck);

        // The second opening never checks: either the stored time still lies ahead, or the first
        // check has just written the current time.
        for (const auto checks : { c.checksAtFirstOpening, false })
        {
            const auto before = server.getRequestedPaths().size();
            auto editor = openEditor();
            finishRun (*editor);
            EXPECT_EQ (server.getRequestedPaths().size() - before, checks ? 1 : 0);
        }
    }
}

TEST_F (EditorFixture, ReleaseAndChangeLogTimesAtTheEndsOfTheRange)
{
    LoopbackHttpServer server ([] { LoopbackHttpServer::Reply r; r.body = "1.0.5: longer tails"; return r; }());
    processor->updateUrl = server.getUrl();
    const auto now = juce::Time::currentTimeMillis();
    constexpr auto latest = std::numeric_limits<juce::int64>::max();
    constexpr auto earliest = std::numeric_limits<juce::int64>::min();

    struct Case
    {
        const char* description;
        juce::int64 releaseDate;
        juce::String changeLogShown;
        // A release stamped at the largest time counts as fresh and one at or before the epoch as
        // old; a shown time from now on, or one beyond the range, counts as recent, while one
        // before the epoch counts as long ago.
        bool fetches;
    } cases[] = {
        { "released at the end of time, shown yesterday", latest, juce::String (now - dayMs), true },
        { "released at the start of time, shown yesterday", earliest, juce::String (now - dayMs), false },
        { "released before the epoch, shown yesterday", -1, juce::String (now - dayMs), false },
        { "released 3 days ago, shown at the end of time", now - 3 * dayMs, juce::String (latest), false },
        { "released 3 days ago, shown beyond the range", now - 3 * dayMs, "99999999999999999999999", false },
        { "released 3 days ago, shown tomorrow", now - 3 * dayMs, juce::String (now + dayMs), false },
        { "released 3 days ago, shown before the epoch", now - 3 * dayMs, "-1", true },
        { "released 3 days ago, shown at the start of time", now - 3 * dayMs, juce::String (earliest), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        setSetting (SettingsStore::lastChangeLogTimeId, c.changeLogShown);
        const auto before = server.getRequestedPaths().size();

        auto editor = openEditor();
        // Every case reports a newer version, so only the two times decide the fetch.
        editor->versionCheckFinished (editor->getUpdateChecker(), true, c.releaseDate);
        finishRun (*editor);

        EXPECT_EQ (server.getRequestedPaths().size() - before, c.fetches ? 1 : 0);
        EXPECT_EQ (editor->getChangeLogComponent().isVisible(), c.fetches);
    }
}

TEST_F (EditorFixture, ChangeLogStaysDueWhileTheCheckerIsStillBusy)
{
    LoopbackHttpServer::Reply neverDone;
    // The trickle reply keeps the version request open, so the checker's thread is still busy when
    // the test calls in.
    neverDone.behaviour = LoopbackHttpServer::Behaviour::trickle;
    LoopbackHttpServer server (neverDone);
    processor->updateUrl = server.getUrl();

    const auto now = juce::Time::currentTimeMillis();
    const auto shownLastWeek = juce::String (now - 8 * dayMs);
    setSetting (SettingsStore::lastChangeLogTimeId, shownLastWeek);
    // A last check of "0" lies far back, so opening the editor starts a version request at once.
    setSetting (SettingsStore::lastVersionCheckId, "0");

    // The version check hangs on the server, so the change log cannot follow it yet.
    auto editor = openEditor();

    // The ceiling is a safety net only: the request comes within a second on a quiet machine.
    EXPECT_TRUE (novu::test::runMessageLoopUntil ([&server] { return ! server.getRequestedPaths().isEmpty(); }, 120000));

    // The version request is the only one that reached the server, and its thread is still
    // running.
    ASSERT_EQ (server.getRequestedPaths().size(), 1);
    ASSERT_TRUE (editor->getUpdateChecker().isThreadRunning());

    // A fresh release and a week-old change log would normally start a fetch, but the checker is
    // still busy.
    editor->versionCheckFinished (editor->getUpdateChecker(), true, now - 2 * hourMs);

    // Because no fetch could start, the change-log time is left alone and the change log stays due
    // for a later opening.
    EXPECT_EQ (getSetting (SettingsStore::lastChangeLogTimeId), shownLastWeek);
    EXPECT_GE (getSetting (SettingsStore::lastVersionCheckId).getLargeIntValue(), now);
    // No second request reaches the server while the first is still open.
    EXPECT_EQ (server.getRequestedPaths().size(), 1);
}

namespace
{
/** A real popup menu, opened away from the editor, that notes when it has closed. */
struct OpenMenu
{
    // The menu is shown asynchronously, so it stays open after the constructor returns until
    // something dismisses it.
    OpenMenu()
    {
        juce::PopupMenu menu;
        menu.addItem (1, "Octave up");
        menu.addItem (2, "Octave down");
        // The callback keeps its own share of the flag, so it can still set it if the menu closes
        // after this object is gone; the member is initialised before the constructor body runs.
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ 300, 300, 1, 1 }),
                            [flag = closed] (int) { *flag = true; });
    }

    // An open popup menu counts as one modal component, so the count tells whether it is still
    // open.
    static int numOpen() { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); }

    /** Runs the message loop until the menu's callback has come and its window is gone, for at
        most a generous while. */
    bool waitUntilClosed() const
    {
        // Both are needed: the callback reporting the close, and no modal window left behind.
        return novu::test::runMessageLoopUntil ([this] { return *closed; }) && numOpen() == 0;
    }

    std::shared_ptr<bool> closed = std::make_shared<bool> (false);
};
} // namespace

TEST_F (EditorFixture, PopupMenusCloseWhenTheWindowMovesLosesTheUserOrChangesSize)
{
    bool otherProcessInFront = false;

    struct Case
    {
        const char* description;
        // Each trigger is one event that must close open popup menus.
        std::function<void (std::unique_ptr<TestEditor>&)> trigger;
    } cases[] = {
        { "the window moves on screen", [] (auto& editor) {
             // The move alone closes nothing until the detector's check compares the position with
             // the one it last saw.
             editor->setTopLeftPosition (editor->getPosition() + juce::Point<int> (37, 23));
             editor->getMoveDetector().checkNow();
         } },
        { "another application comes to the front", [&] (auto& editor) {
             // The detector's foreground probe reads this flag, so the check sees another
             // application in front.
             otherProcessInFront = true;
             editor->getMoveDetector().checkNow();
         } },
        { "the editor loses the keyboard focus", [] (auto& editor) { editor->focusLost (juce::Component::focusChangedDirectly); } },
        { "the editor is resized", [] (auto& editor) { editor->setSize (920, 400); } },
        { "the editor is closed", [] (auto& editor) { editor.reset(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        auto editor = openEditor();
        editor->addToDesktop (0);
        editor->setVisible (true);
        otherProcessInFront = false;
        // Replaces the real foreground probe, so the test decides what the detector sees.
        editor->getMoveDetector().isAnotherProcessInFront = [&] { return otherProcessInFront; };
        editor->getMoveDetector().checkNow(); // the window's place and the foreground as they are now, as a tick would

        OpenMenu menu;
        ASSERT_EQ (OpenMenu::numOpen(), 1);

        // The menu must be closed by then: with the message loop running, the framework would
        // soon close it by itself on a test display where no window of ours has the focus.
        c.trigger (editor);
        // Checked before any message loop runs, so the close must happen during the trigger
        // itself.
        EXPECT_EQ (OpenMenu::numOpen(), 0);
        EXPECT_TRUE (menu.waitUntilClosed());

        // Null only after the closing case, which already destroyed the editor.
        if (editor != nullptr)
            editor->removeFromDesktop();
    }
}

TEST_F (EditorFixture, PopupMenusStayOpenWhileTheOwnApplicationStaysInFront)
{
    auto editor = openEditor();
    auto& detector = editor->getMoveDetector();
    // Reports the own application in front, so no check finds a foreground change.
    detector.isAnotherProcessInFront = [] { return false; };

    OpenMenu menu;
    ASSERT_EQ (OpenMenu::numOpen(), 1);

    editor->foregroundChanged (detector, false);
    // These callbacks are called directly with the arguments shown, and with a further check they
    // must leave the menu open.
    editor->integerScaleChanged (detector, true);
    detector.checkNow();
    EXPECT_EQ (OpenMenu::numOpen(), 1);
    EXPECT_FALSE (*menu.closed);

    // Closes the menu so it does not stay open into later tests.
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (menu.waitUntilClosed());
}

namespace
{
/** The settings file as release 1.0.4 writes it (tests/fixtures), put where a fresh store reads it. */
void installSettingsFileOfThisRelease()
{
    const auto fixture = juce::File (NOVU_TEST_FIXTURES_DIR).getChildFile ("novu-1.0.4.settings");
    // The store reads from this path, which lies under the test's data root.
    const auto target = SettingsStore::getSettingsFile();
    ASSERT_TRUE (fixture.existsAsFile());
    // The file's folder may not exist yet under a fresh data root.
    ASSERT_TRUE (target.getParentDirectory().createDirectory());
    ASSERT_TRUE (fixture.copyFileTo (target));
}

void runCheckerToTheEnd (PluginEditor& editor)
{
    auto& checker = editor.getUpdateChecker();
    ASSERT_TRUE (checker.waitForThreadToExit (120000)); // a safety net: the request ends in seconds
    checker.handleUpdateNowIfNeeded();
}
} // namespace

TEST (PluginEditorSettingsFile, AStoredFileGivesAFreshEditorItsSizeAndItsUpdateSwitch)
{
    novu::test::ScopedDataRoot dataRoot;
    installSettingsFileOfThisRelease();
    // A fatal assertion inside the helper returns only from the helper, so the test stops here
    // instead of running on without the file.
    ASSERT_FALSE (::testing::Test::HasFatalFailure());

    // The reply names version 9.0.0, so a check that ran would find a newer release; the
    // switched-off checks keep it from running.
    LoopbackHttpServer server ([] { LoopbackHttpServer::Reply r; r.body = "winVersion:9.0.0;winReleaseDate:5"; return r; }());
    auto processor = std::make_unique<UpdatingProcessor>(); // the first share of the store reads the file
    processor->updateUrl = server.getUrl();
    juce::SharedResourcePointer<SettingsStore> settings;
    // The processor and this pointer must be the only shares, so the store is a fresh one that has
    // just read the copied file.
    ASSERT_EQ (settings.getReferenceCount(), 2) << "another test left a settings store behind";

    // What the file holds, under the names users' files have.
    const auto& stored = settings->settingsTree;
    // Exactly five properties, read under their stored names rather than through the SettingsStore
    // identifiers.
    EXPECT_EQ (stored.getNumProperties(), 5);
    EXPECT_EQ (stored["defaultWidth"].toString(), "1380");
    EXPECT_EQ (stored["defaultHeight"].toString(), "600");
    EXPECT_EQ (stored["checkForUpdates"].toString(), "0");
    EXPECT_EQ (stored["lastVersionCheck"].toString(), "1679875200000");
    EXPECT_EQ (stored["lastChangeLogTime"].toString(), "1679270400000");

    TestEditor editor (*processor, largeDisplay);
    editor.initialise();

    EXPECT_EQ (editor.getWidth(), 1380);
    // The stored 1380 x 600 is used as it is: 1380 / 2.3 = 600.
    EXPECT_EQ (editor.getHeight(), 600);

    // The last check lies years back, but the file switches the checks off.
    EXPECT_FALSE (editor.getUpdateChecker().isThreadRunning());
    EXPECT_TRUE (server.getRequestedPaths().isEmpty());
}

TEST (PluginEditorSettingsFile, AFreshEditorWritesBackUnderTheNamesOfTheStoredFile)
{
    novu::test::ScopedDataRoot dataRoot;
    installSettingsFileOfThisRelease();
    ASSERT_FALSE (::testing::Test::HasFatalFailure());

    const auto now = juce::Time::currentTimeMillis();
    juce::Rectangle<int> resizedTo;
    LoopbackHttpServer server ([now] {
        LoopbackHttpServer::Reply r;
        r.body = "winVersion:9.0.0;winReleaseDate:" + juce::String (now - 3 * dayMs);
        return r;
    }());

    {
        auto processor = std::make_unique<UpdatingProcessor>();
        processor->updateUrl = server.getUrl();
        juce::SharedResourcePointer<SettingsStore> settings;
        ASSERT_EQ (settings.getReferenceCount(), 2) << "another test left a settings store behind";
        // Switches checks on under the name the file uses, so the stored last check, long past,
        // makes one due.
        settings->settingsTree.setProperty ("checkForUpdates", "1", nullptr);

        // The stored last check lies years back: a check is due, finds a release of three days
        // ago, and the change log, last shown years back too, follows.
        TestEditor editor (*processor, largeDisplay);
        editor.initialise();
        // The first run is the version check; delivering its result starts the change-log fetch,
        // which the second run waits for.
        runCheckerToTheEnd (editor);
        runCheckerToTheEnd (editor);

        EXPECT_EQ (server.getRequestedPaths(), juce::StringArray ({ "/updates/lastVersion.php", "/updates/changeLogWin.php" }));
        EXPECT_GE (settings->settingsTree["lastVersionCheck"].toString().getLargeIntValue(), now);
        EXPECT_GE (settings->settingsTree["lastChangeLogTime"].toString().getLargeIntValue(), now);

        // The user drags the corner: the size the editor reaches replaces the stored one.
        editor.getChangeLogComponent().setVisible (false);
        editor.addToDesktop (0);
        editor.setVisible (true);
        editor.setTopLeftPosition (0, 0);
        auto* peer = editor.getPeer();
        ASSERT_NE (peer, nullptr);

        auto time = juce::Time::currentTimeMillis();
        const auto send = [&] (juce::Point<float> position, juce::ModifierKeys buttons) {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, buttons,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, ++time);
        };

        const auto corner = editor.getCornerResizer().getBounds().getCentre().toFloat();
        send (corner, {});
        ASSERT_TRUE (editor.getCornerResizer().isMouseOverOrDragging());
        send (corner, novu::test::leftButton);
        // Dragging 230 x 100 inwards gives a size smaller than the stored 1380 wide.
        send (corner - juce::Point<float> (230.0f, 100.0f), novu::test::leftButton);
        send (corner - juce::Point<float> (230.0f, 100.0f), {});

        ASSERT_LT (editor.getWidth(), 1380);
        EXPECT_EQ (settings->settingsTree["defaultWidth"].toString(), juce::String (editor.getWidth()));
        EXPECT_EQ (settings->settingsTree["defaultHeight"].toString(), juce::String (editor.getHeight()));
        // Kept for after the block, where only the rewritten file is left to compare with.
        resizedTo = editor.getBounds();
        editor.removeFromDesktop();
    }

    // The last share wrote the file, under the same names.
    juce::SharedResourcePointer<SettingsStore> reread;
    // The same five names come back, with the dragged size, the switched-on checks and both
    // renewed times.
    EXPECT_EQ (reread->settingsTree.getNumProperties(), 5);
    EXPECT_EQ (reread->settingsTree["defaultWidth"].toString(), juce::String (resizedTo.getWidth()));
    EXPECT_EQ (reread->settingsTree["defaultHeight"].toString(), juce::String (resizedTo.getHeight()));
    EXPECT_EQ (reread->settingsTree["checkForUpdates"].toString(), "1");
    EXPECT_GE (reread->settingsTree["lastVersionCheck"].toString().getLargeIntValue(), now);
    EXPECT_GE (reread->settingsTree["lastChangeLogTime"].toString().getLargeIntValue(), now);
}
