// The built Standalone application, started as a user starts it, each time on an X display of the
// test's own: with a damaged settings file; asked to quit in every way a user or a desktop asks,
// once or twice over; crashing or losing its display while the user works; and keeping in its
// settings file, while it runs, everything the user changes: knobs turned without a pause, the
// window's place, the editor's size, the dry/wet lock, a preset saved, the audio set-up, the muted
// input, and all of it after a reset to the default state.

#include "NovuAudioProcessor.h"
#include "NovuAudioProcessorEditor.h"
#include "support/DamagedDocuments.h"
#include "support/FolderWatch.h"
#include "support/ImageArtefacts.h"
#include "support/PrivateDisplay.h"
#include "support/PropertiesFiles.h"
#include "support/RunningStandalone.h"
#include "support/ScopedDataRoot.h"
#include "support/StandaloneWindow.h"

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>
#include <thread>

namespace standaloneAppTest
{
namespace
{
using novu::test::FolderWatch;
using novu::test::PrivateDisplay;
using novu::test::RunningStandalone;
using novu::test::StandaloneWindow;

const juce::File standaloneBinary (NOVU_STANDALONE_BINARY);
const juce::String windowTitle ("Novu");

// The settings file's own save delay, as the README gives it: a change not yet saved is in the
// file this long after it.
constexpr int saveDelayMs = 3000;

juce::File settingsFileIn (const juce::File& home)
{
    return home.getChildFile (".config").getChildFile ("Novu.settings");
}

// An output that every machine with ALSA has once this file is in the home folder: ALSA's null
// device, which opens without a sound card or a sound server and never touches the user's.
constexpr const char* testOutputName = "Novu test output";
constexpr const char* asoundrc = "pcm.novutest {\n"
                                 "    type null\n"
                                 "    hint { show on description \"Novu test output\" }\n"
                                 "}\n";

/** A home folder whose settings chose the test output, as the audio settings do. */
juce::File prepareHome (const juce::File& home)
{
    const auto settingsFile = settingsFileIn (home);
    settingsFile.getParentDirectory().createDirectory();
    home.getChildFile (".asoundrc").replaceWithText (asoundrc);

    vl::pluginCore::StandaloneAppSettings settings (settingsFile);
    juce::XmlElement setup ("DEVICESETUP");
    setup.setAttribute ("deviceType", "ALSA");
    setup.setAttribute ("audioOutputDeviceName", testOutputName);
    setup.setAttribute ("audioInputDeviceName", "");
    setup.setAttribute ("audioDeviceRate", 48000);
    setup.setAttribute ("audioDeviceBufferSize", 1024);
    settings.setValue ("audioSetup", &setup);
    settings.save();
    return settingsFile;
}

/** The application's environment beyond HOME and DISPLAY. The framework asks `which` whether
    zenity or kdialog is there to show the desktop's own save dialogue; a `which` that finds
    nothing, first in the PATH, gives every machine the framework's dialogue, which a test drives. */
juce::StringArray applicationEnvironment (const juce::File& home)
{
    const auto folder = home.getChildFile ("bin");
    const auto which = folder.getChildFile ("which");

    if (! which.existsAsFile())
    {
        folder.createDirectory();
        which.replaceWithText ("#!/bin/sh\nexit 1\n");
        which.setExecutePermission (true);
    }

    const auto* path = std::getenv ("PATH");
    return { "PATH=" + folder.getFullPathName() + ":" + juce::String (path != nullptr ? path : "/usr/bin:/bin") };
}

/** What the settings file holds of what the user did. */
struct KeptState
{
    // In the plug-in's state:
    std::optional<double> feedback;
    std::optional<int> editorWidth;
    juce::StringArray lockedIds;
    juce::String presetPath;
    std::optional<bool> presetEdited;

    // The application's own:
    juce::String outputDevice;
    std::optional<bool> inputMuted;
    std::optional<juce::Point<int>> windowPosition;
};

KeptState readKeptState (const juce::File& settingsFile)
{
    KeptState kept;

    if (! settingsFile.existsAsFile())
        return kept;

    // Read without a save of its own: the object writes only what changed.
    const vl::pluginCore::StandaloneAppSettings settings (settingsFile);

    juce::MemoryBlock state;

    if (state.fromBase64Encoding (settings.getValue ("filterState")))
    {
        if (const auto xml = vl::pluginCore::readHostStateXml (state.getData(), (int) state.getSize()))
        {
            if (const auto* params = xml->getChildByName ("PARAMS"))
                for (const auto* param : params->getChildWithTagNameIterator ("PARAM"))
                    if (param->getStringAttribute ("id") == "feedback")
                        kept.feedback = param->getDoubleAttribute ("value");

            if (xml->hasAttribute ("pluginEditorWidth"))
                kept.editorWidth = xml->getIntAttribute ("pluginEditorWidth");

            kept.lockedIds.addTokens (xml->getStringAttribute ("lockedParams"), ";", {});

            if (const auto* preset = xml->getChildByName ("lastPreset"))
            {
                kept.presetPath = preset->getStringAttribute ("path");
                kept.presetEdited = preset->getBoolAttribute ("dirty");
            }
        }
    }

    if (const auto setup = vl::pluginCore::parseStoredXml (settings.getValue ("audioSetup")))
        kept.outputDevice = setup->getStringAttribute ("audioOutputDeviceName");

    if (settings.containsKey ("shouldMuteInput"))
        kept.inputMuted = settings.getBoolValue ("shouldMuteInput");

    if (settings.containsKey ("windowX") && settings.containsKey ("windowY"))
        kept.windowPosition = juce::Point<int> (settings.getIntValue ("windowX"), settings.getIntValue ("windowY"));

    return kept;
}

/** A home folder prepared for the application, the test's own display, and a watch on the
    folder of the settings file. */
struct TestSetting
{
    TestSetting() : home (dataRoot.getRoot().getChildFile ("home")), settingsFile (prepareHome (home)), watch (settingsFile.getParentDirectory()) {}

    KeptState kept() const { return readKeptState (settingsFile); }

    novu::test::ScopedDataRoot dataRoot;
    juce::File home;
    juce::File settingsFile;
    FolderWatch watch;
    PrivateDisplay display;
};

double defaultFeedback()
{
    NovuAudioProcessor processor;
    return processor.parameters.getRawParameterValue ("feedback")->load();
}

/** Where a part of the editor lies in the application's window: its editor, at the size it opens
    with, fills the window's bottom inside the window's border. */
juce::Rectangle<int> editorPartIn (juce::Rectangle<int> windowBounds, const std::function<juce::Component&(NovuAudioProcessorEditor&)>& part)
{
    NovuAudioProcessor processor;
    std::unique_ptr<NovuAudioProcessorEditor> editor (dynamic_cast<NovuAudioProcessorEditor*> (processor.createEditor()));

    if (editor == nullptr)
        return {};

    auto& component = part (*editor);
    const auto area = editor->getLocalArea (&component, component.getLocalBounds());
    const auto border = (windowBounds.getWidth() - editor->getWidth()) / 2;
    const auto editorTop = windowBounds.getHeight() - border - editor->getHeight();
    processor.editorBeingDeleted (editor.get());
    return area.translated (border, editorTop);
}

juce::Rectangle<int> feedbackKnobIn (juce::Rectangle<int> windowBounds)
{
    return editorPartIn (windowBounds, [] (NovuAudioProcessorEditor& editor) -> juce::Component& { return *editor.mainComponent.feedbackSlider.slider; });
}

/** The built application, started on a test's setting as a user starts it, with its main window;
    settled once the window shows and the application has written its state once: its window,
    audio and message loop are all up by then, and a change made before that could race with the
    window's own first placement. */
struct StartedApplication
{
    explicit StartedApplication (const TestSetting& setting, const juce::File& outputFile = {})
        : application (standaloneBinary, setting.home, setting.display.getName(), applicationEnvironment (setting.home), outputFile),
          window (application, windowTitle, setting.display.getName()),
          settled (setting.display.isRunning() && window.isShown()
                   && window.waitUntil (setting.watch, [&setting] { return setting.kept().feedback.has_value(); }))
    {
    }

    RunningStandalone application;
    StandaloneWindow window;
    const bool settled;
};

/** Turns the feedback knob with the mouse wheel and waits until the window shows it turned, so
    that the application has handled every event sent before. */
void turnFeedbackKnob (StandaloneWindow& window, int notches)
{
    const auto knob = feedbackKnobIn (window.getBounds());
    ASSERT_FALSE (knob.isEmpty());
    const auto before = window.grab (knob);
    window.turnMouseWheel (knob.getCentre(), notches);
    ASSERT_TRUE (window.waitUntilAreaChangesFrom (knob, before)) << "the knob never moved";
}

/** Opens the window's options menu and chooses its last item, "Reset to default state". */
void resetToTheDefaultState (StandaloneWindow& window)
{
    // The framework's options button, at the window's top left.
    window.click ({ 38, 15 });
    const auto menu = window.waitForWindow ("menu");
    ASSERT_TRUE (menu->isShown()) << "no options menu";

    // Away from the menu the pointer highlights no item, and Up from none is the last item.
    window.movePointerTo (window.getBounds().withZeroOrigin().getBottomRight() - juce::Point<int> (40, 40));
    window.pressKeys ({ "Up", "Return" });
}

std::chrono::milliseconds millisecondsOf (double seconds)
{
    return std::chrono::milliseconds ((int) (seconds * 1000.0));
}
} // namespace

TEST (StandaloneApp, StartsWithADamagedSettingsFileSetsItAsideAndQuitsCleanly)
{
    // A document type whose entity refers to itself: the framework's application crashed on it at
    // every start.
    const auto documents = novu::test::damagedDocuments();
    const auto damaged = std::find_if (documents.begin(), documents.end(), [] (const auto& document) { return document.name == "entity-loop"; });
    ASSERT_NE (damaged, documents.end());

    novu::test::ScopedDataRoot dataRoot;
    const auto home = dataRoot.getRoot().getChildFile ("home");
    const auto settingsFile = settingsFileIn (home);
    const auto setAside = settingsFile.getSiblingFile ("Novu.settings.damaged");
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile.replaceWithText (damaged->text.replace ("Novu", "PROPERTIES")));
    const auto damagedBytes = novu::test::bytesOf (settingsFile);

    PrivateDisplay display;
    ASSERT_TRUE (display.isRunning());
    FolderWatch watch (settingsFile.getParentDirectory());
    ASSERT_GE (watch.getDescriptor(), 0);
    RunningStandalone standalone (standaloneBinary, home, display.getName());
    ASSERT_TRUE (standalone.started());

    EXPECT_TRUE (standalone.waitUntil (watch, [&] { return setAside.existsAsFile(); })) << "the application ended, or never set the file aside";
    EXPECT_EQ (standalone.quit(), 0) << "the application did not end normally";

    // As it quit, the application stored its window's position and audio set-up in a new file.
    EXPECT_EQ (novu::test::bytesOf (setAside), damagedBytes);
    vl::pluginCore::StandaloneAppSettings settings (settingsFile);
    EXPECT_TRUE (settings.containsKey ("windowX"));
    EXPECT_FALSE (settingsFile.getSiblingFile ("Novu.settings.damaged-2").exists());
}

//==============================================================================
namespace
{
/** A way a user or a desktop asks the application to quit. */
struct QuitRequest
{
    const char* name;
    std::function<void (RunningStandalone&, StandaloneWindow&)> askToQuit;

    /** Between the last change and the request. */
    double secondsAfterTheChange = 0.0;
};

/** A signal once or twice, the second this long after the first. */
std::function<void (RunningStandalone&, StandaloneWindow&)> sendSignal (int signal, std::optional<double> secondsToRepeat = {})
{
    return [=] (RunningStandalone& application, StandaloneWindow&) {
        application.sendSignal (signal);

        if (secondsToRepeat.has_value())
        {
            std::this_thread::sleep_for (millisecondsOf (*secondsToRepeat));
            application.sendSignal (signal);
        }
    };
}

void PrintTo (const QuitRequest& request, std::ostream* stream)
{
    *stream << request.name;
}
} // namespace

class StandaloneAppQuit : public ::testing::TestWithParam<QuitRequest>
{
};

TEST_P (StandaloneAppQuit, KeepsWhatTheUserDidForTheNextStart)
{
    const auto& request = GetParam();
    const auto feedbackAtStart = defaultFeedback();
    TestSetting setting;
    ASSERT_GE (setting.watch.getDescriptor(), 0);

    KeptState afterFirstChange;
    juce::Point<int> lastPosition;

    {
        StartedApplication started (setting);
        ASSERT_TRUE (started.settled);
        auto& window = started.window;

        // Places where the whole window stays on the screen, as the next start keeps it.
        const auto room = window.getScreenBounds().getBottomRight() - window.getBounds().withZeroOrigin().getBottomRight();
        ASSERT_GE (room.y, 8) << "the test screen is too small for the window";
        const juce::Point<int> firstPosition (room.x, room.y / 4);
        lastPosition = { 0, room.y * 3 / 4 };

        // A first change, which the settings write a few seconds later: once it is in the file,
        // the application has surely seen it.
        window.moveTo (firstPosition);
        turnFeedbackKnob (window, 3);
        ASSERT_TRUE (window.waitUntil (setting.watch, [&] {
            afterFirstChange = setting.kept();
            return afterFirstChange.feedback.has_value() && *afterFirstChange.feedback != feedbackAtStart
                && afterFirstChange.windowPosition == firstPosition;
        })) << "the change never reached the settings file: feedback "
            << afterFirstChange.feedback.value_or (-1.0) << ", window at " << afterFirstChange.windowPosition.value_or (juce::Point<int> (-1, -1)).toString();

        // Then a last change of each, which only the quit can save in time.
        window.moveTo (lastPosition);
        turnFeedbackKnob (window, 3);
        std::this_thread::sleep_for (millisecondsOf (request.secondsAfterTheChange));
        request.askToQuit (started.application, window);
        EXPECT_EQ (started.application.waitForExit(), 0) << "the application did not end normally";
    }

    const auto afterQuit = setting.kept();
    ASSERT_TRUE (afterQuit.feedback.has_value()) << "no plug-in state in the settings";
    EXPECT_NE (*afterQuit.feedback, *afterFirstChange.feedback) << "the last knob change was lost";
    EXPECT_EQ (afterQuit.windowPosition, lastPosition);
    EXPECT_EQ (afterQuit.outputDevice, testOutputName);

    // The next start takes all of it back: the window opens where it was, and quitting again
    // without a change keeps the same values.
    {
        StartedApplication started (setting);
        ASSERT_TRUE (started.settled);
        EXPECT_EQ (started.window.getBounds().getPosition(), lastPosition);
        EXPECT_EQ (started.application.quit(), 0);
    }

    const auto afterNextStart = setting.kept();
    EXPECT_EQ (afterNextStart.feedback, afterQuit.feedback);
    EXPECT_EQ (afterNextStart.windowPosition, lastPosition);
    EXPECT_EQ (afterNextStart.outputDevice, testOutputName);
}

INSTANTIATE_TEST_SUITE_P (
    EveryWayOfAskingItToQuit,
    StandaloneAppQuit,
    ::testing::Values (
        QuitRequest { "CtrlCInItsTerminal", sendSignal (SIGINT) },
        QuitRequest { "ALogoutOrKill", sendSignal (SIGTERM) },
        QuitRequest { "ItsTerminalClosed", sendSignal (SIGHUP) },
        QuitRequest { "TheDesktopClosingItsWindow", [] (RunningStandalone&, StandaloneWindow& window) { window.askToClose(); } },
        // A closing terminal sends its jobs SIGHUP, and its shell's exit sends another milliseconds
        // later; a logout or a service manager may repeat SIGTERM.
        QuitRequest { "ItsTerminalClosedTheSignalTwiceAtOnce", sendSignal (SIGHUP, 0.0), 0.3 },
        QuitRequest { "ItsTerminalClosedTheSignalTwice5msApart", sendSignal (SIGHUP, 0.005), 0.3 },
        QuitRequest { "ALogoutAskingTwiceAtOnce", sendSignal (SIGTERM, 0.0), 0.3 },
        QuitRequest { "ALogoutAskingTwice5msApart", sendSignal (SIGTERM, 0.005), 0.3 }),
    [] (const ::testing::TestParamInfo<QuitRequest>& row) { return std::string (row.param.name); });

//==============================================================================
TEST (StandaloneApp, AChangeReachesItsSettingsFileWithinSecondsSoACrashKeepsIt)
{
    TestSetting setting;
    const auto feedbackAtStart = defaultFeedback();

    StartedApplication started (setting);
    ASSERT_TRUE (started.settled);
    turnFeedbackKnob (started.window, -3);

    KeptState kept;
    EXPECT_TRUE (started.window.waitUntil (setting.watch, [&] {
        kept = setting.kept();
        return kept.feedback.has_value() && *kept.feedback != feedbackAtStart;
    })) << "the change never reached the settings file while the application ran";

    started.application.sendSignal (SIGKILL);
    EXPECT_EQ (started.application.waitForExit(), -1);

    const auto afterCrash = setting.kept();
    EXPECT_EQ (afterCrash.feedback, kept.feedback);
    EXPECT_EQ (afterCrash.outputDevice, testOutputName);
}

TEST (StandaloneApp, AKnobTurnedWithoutAPauseIsSavedEveryFewSecondsSoACrashKeepsAValueFromTheTurning)
{
    TestSetting setting;
    const auto feedbackAtStart = defaultFeedback();

    StartedApplication started (setting);
    ASSERT_TRUE (started.settled);
    auto& window = started.window;

    // Away from the value at the start, then back and forth a few times a second, as a hand turns
    // a knob to and fro: every value the turning passes differs from the start.
    constexpr double turningSeconds = 12.0;
    constexpr auto turnInterval = std::chrono::milliseconds (50);
    turnFeedbackKnob (window, 6);
    const auto knob = feedbackKnobIn (window.getBounds()).getCentre();
    auto fileBytes = novu::test::bytesOf (setting.settingsFile);
    auto writes = 0;
    const auto start = juce::Time::getMillisecondCounterHiRes();

    // Turning goes on past the time until the file has changed, so that a slow machine, late with
    // its first save, makes the test longer rather than red; the ceiling is a safety net only.
    const auto secondsTurned = [start] { return (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0; };

    for (auto notches = -3; (secondsTurned() < turningSeconds || writes == 0) && secondsTurned() * 1000.0 < RunningStandalone::waitCeilingMs;
         notches = -notches)
    {
        window.turnMouseWheel (knob, notches);
        std::this_thread::sleep_for (turnInterval);

        if (const auto bytes = novu::test::bytesOf (setting.settingsFile); bytes != fileBytes)
        {
            fileBytes = bytes;
            ++writes;
        }
    }

    const auto seconds = secondsTurned();
    started.application.sendSignal (SIGKILL);
    EXPECT_EQ (started.application.waitForExit(), -1);

    const auto afterCrash = setting.kept();
    ASSERT_TRUE (afterCrash.feedback.has_value());
    EXPECT_NE (*afterCrash.feedback, feedbackAtStart) << "nothing of the turning reached the file";

    // About every three seconds, never more often.
    EXPECT_GE (writes, 1);
    EXPECT_LE (writes, (int) (seconds * 1000.0 / saveDelayMs) + 1) << "in " << seconds << " s of turning";
}

TEST (StandaloneApp, AfterAResetToTheDefaultStateAChangeReachesTheFileWhileItRuns)
{
    TestSetting setting;
    const auto feedbackAtStart = defaultFeedback();

    StartedApplication started (setting);
    ASSERT_TRUE (started.settled);
    auto& window = started.window;

    // A change first, so that the file shows when the reset has come.
    turnFeedbackKnob (window, 3);
    ASSERT_TRUE (window.waitUntil (setting.watch, [&] { return setting.kept().feedback.value_or (feedbackAtStart) != feedbackAtStart; }));
    resetToTheDefaultState (window);

    // The reset builds a new plug-in, whose default state the settings then hold.
    ASSERT_TRUE (window.waitUntil (setting.watch, [&] { return setting.kept().feedback == feedbackAtStart; }))
        << "the new plug-in's state never reached the file; the screen: "
        << novu::test::saveImageArtefact (window.grabScreen(), "standalone-reset-failed").getFullPathName();
    turnFeedbackKnob (window, 4);

    KeptState kept;
    EXPECT_TRUE (window.waitUntil (setting.watch, [&] {
        kept = setting.kept();
        return kept.feedback.has_value() && *kept.feedback != feedbackAtStart;
    })) << "a change after the reset never reached the settings file";
}

TEST (StandaloneApp, TheEditorSizeTheLockAndASavedPresetReachTheFileWhileItRuns)
{
    TestSetting setting;

    StartedApplication started (setting);
    ASSERT_TRUE (started.settled);
    auto& window = started.window;
    const auto atStart = setting.kept();
    ASSERT_TRUE (atStart.editorWidth.has_value());
    ASSERT_FALSE (atStart.lockedIds.contains ("wet"));

    // The lock between the dry and wet levels.
    const auto lock = editorPartIn (window.getBounds(), [] (NovuAudioProcessorEditor& editor) -> juce::Component& { return *editor.mainComponent.dryWetLockButton; });
    window.click (lock.getCentre());
    EXPECT_TRUE (window.waitUntil (setting.watch, [&] { return setting.kept().lockedIds.contains ("wet"); })) << "the lock never reached the file";

    // "Save as...", the first item the presets menu offers without a current preset, into the
    // framework's save dialogue, whose name field lies above its buttons.
    const auto presetsButton = editorPartIn (window.getBounds(), [] (NovuAudioProcessorEditor& editor) -> juce::Component& {
        return editor.header.getPresetsBar().getPresetsButton();
    });
    // The menu opens inside the editor, below the button.
    const auto belowPresetsButton = presetsButton.translated (0, presetsButton.getHeight());
    const auto beforeMenu = window.grab (belowPresetsButton);
    window.click (presetsButton.getCentre());
    ASSERT_TRUE (window.waitUntilAreaChangesFrom (belowPresetsButton, beforeMenu)) << "no presets menu";
    window.movePointerTo (window.getBounds().withZeroOrigin().getBottomRight() - juce::Point<int> (40, 40));
    window.pressKeys ({ "Down", "Return" });

    const auto dialogue = window.waitForWindow ("save...");
    ASSERT_TRUE (dialogue->isShown()) << "no save dialogue";
    // The name is typed once the dialogue is drawn, and the name typed again (replacing what the
    // field holds) and confirmed until the dialogue closes: the menu may still be closing as the
    // dialogue opens, and a loaded machine has lost a click or a key that came meanwhile.
    const auto dialogueSize = dialogue->getBounds().withZeroOrigin();
    const juce::Point<int> nameField (dialogueSize.getCentreX(), dialogueSize.getBottom() - 63);
    ASSERT_TRUE (dialogue->waitUntilDrawn (juce::Rectangle<int> (400, 24).withCentre (nameField))) << "the dialogue was never drawn";

    for (auto attempts = 1;; ++attempts)
    {
        dialogue->click (nameField);
        dialogue->pressKeys ({ "Control_L+a", "k", "e", "p", "t", "Return" });

        if (dialogue->waitUntilGone (10000))
            break;

        ASSERT_LT (attempts, 12) << "the dialogue never took the name";
    }

    const auto saved = setting.dataRoot.getUserFolder().getChildFile ("Velmor/Novu/presets/kept.vlpreset");
    EXPECT_TRUE (window.waitUntil (setting.watch, [&] {
        const auto kept = setting.kept();
        return kept.presetPath == "kept.vlpreset" && kept.presetEdited == false;
    })) << "the saved preset never reached the file; the screen: "
        << novu::test::saveImageArtefact (window.grabScreen(), "standalone-save-as-failed").getFullPathName();
    EXPECT_TRUE (saved.existsAsFile());

    // The editor's corner dragged up and left, as a user makes it smaller.
    const auto corner = editorPartIn (window.getBounds(), [] (NovuAudioProcessorEditor& editor) -> juce::Component& { return editor.getCornerResizer(); });
    const auto from = corner.getCentre();
    const auto windowWidth = window.getBounds().getWidth();
    EXPECT_TRUE (window.drag (from, from - juce::Point<int> (230, 100), 20, [&] { return window.getBounds().getWidth() < windowWidth; }))
        << "the window never followed the drag";
    EXPECT_TRUE (window.waitUntil (setting.watch, [&] {
        const auto width = setting.kept().editorWidth;
        return width.has_value() && *width < *atStart.editorWidth;
    })) << "the editor's new size never reached the file; the screen: "
        << novu::test::saveImageArtefact (window.grabScreen(), "standalone-resize-failed").getFullPathName();

    // None of it waited for a quit.
    started.application.sendSignal (SIGKILL);
    EXPECT_EQ (started.application.waitForExit(), -1);
    const auto afterCrash = setting.kept();
    EXPECT_TRUE (afterCrash.lockedIds.contains ("wet"));
    EXPECT_EQ (afterCrash.presetPath, "kept.vlpreset");
    EXPECT_LT (afterCrash.editorWidth.value_or (0), *atStart.editorWidth);
}

TEST (StandaloneApp, TheMutedInputAndTheAudioSetUpReachTheFileWhileItRuns)
{
    TestSetting setting;

    StartedApplication started (setting);
    ASSERT_TRUE (started.settled);
    auto& window = started.window;

    // The input starts muted, and the bar that says so has a button to the audio settings.
    window.click ({ window.getBounds().getWidth() - 40, 45 });
    const auto dialogue = window.waitForWindow ("Audio/MIDI Settings");
    ASSERT_TRUE (dialogue->isShown()) << "no audio settings";

    // Its first row: the feedback loop's "Mute audio input".
    dialogue->click ({ 200, 24 });
    EXPECT_TRUE (window.waitUntil (setting.watch, [&] { return setting.kept().inputMuted == false; })) << "the unmuted input never reached the file";

    // The output device, on the next row, set to none: the item after the test's output, which
    // ALSA lists last of the devices as it reads the home folder's settings last. A change of the
    // audio set-up that opens no other device.
    dialogue->click ({ 300, 64 });
    const auto devices = dialogue->waitForWindow ("menu");
    ASSERT_TRUE (devices->isShown()) << "no list of output devices";
    devices->pressKeys ({ "Down", "Return" });
    EXPECT_TRUE (window.waitUntil (setting.watch, [&] { return setting.kept().outputDevice.isEmpty(); })) << "the new audio set-up never reached the file";
    EXPECT_EQ (setting.kept().inputMuted, false);
}

TEST (StandaloneApp, AQuitAskedForWhileADialogueIsOpenClosesItAndKeepsEverything)
{
    TestSetting setting;
    const auto feedbackAtStart = defaultFeedback();

    {
        StartedApplication started (setting);
        ASSERT_TRUE (started.settled);
        auto& window = started.window;
        turnFeedbackKnob (window, 3);

        window.click ({ window.getBounds().getWidth() - 40, 45 });
        ASSERT_TRUE (window.waitForWindow ("Audio/MIDI Settings")->isShown()) << "no audio settings";

        started.application.sendSignal (SIGTERM);
        EXPECT_EQ (started.application.waitForExit(), 0) << "the application did not end normally";
    }

    const auto kept = setting.kept();
    ASSERT_TRUE (kept.feedback.has_value());
    EXPECT_NE (*kept.feedback, feedbackAtStart) << "the knob's change was lost";
}

//==============================================================================
class StandaloneAppDisplayLoss : public ::testing::TestWithParam<double>
{
};

TEST_P (StandaloneAppDisplayLoss, EndsItWithAStatusNotASignalKeepingTheChange)
{
    const auto secondsAfterTheChange = GetParam();
    const auto feedbackAtStart = defaultFeedback();
    TestSetting setting;

    StartedApplication started (setting);
    ASSERT_TRUE (started.settled);
    turnFeedbackKnob (started.window, 3);
    std::this_thread::sleep_for (millisecondsOf (secondsAfterTheChange));

    // The X server goes first, as at a logout or when a forwarded display drops.
    setting.display.end();
    EXPECT_EQ (started.application.waitForExit(), 0) << "the application did not end as it ends when asked to quit";

    const auto kept = setting.kept();
    ASSERT_TRUE (kept.feedback.has_value());
    EXPECT_NE (*kept.feedback, feedbackAtStart) << "the knob's change was lost";
}

TEST (StandaloneApp, ALostDisplayWhileADialogueIsOpenEndsItWithAStatusKeepingTheChange)
{
    const auto feedbackAtStart = defaultFeedback();
    TestSetting setting;
    const auto output = setting.dataRoot.getRoot().getChildFile ("application-output.txt");

    StartedApplication started (setting, output);
    ASSERT_TRUE (started.settled);
    turnFeedbackKnob (started.window, 3);
    started.window.click ({ started.window.getBounds().getWidth() - 40, 45 });
    const auto dialogue = started.window.waitForWindow ("Audio/MIDI Settings");
    ASSERT_TRUE (dialogue->isShown()) << "no audio settings";
    ASSERT_TRUE (dialogue->waitUntilDrawn (dialogue->getBounds().withZeroOrigin())) << "the dialogue was never drawn";

    setting.display.end();
    const auto status = started.application.waitForExit();

    // The framework goes on handling the dialogue's window a moment after the display has gone,
    // takes the size the broken connection gives it, none, and asserts that a window's content has
    // a size: an assertion in the framework's own code about a display it can no longer reach,
    // which a build with assertions prints. Every other one fails the test, as it would anywhere.
    juce::StringArray problems;

    for (const auto& line : juce::StringArray::fromLines (output.loadFileAsString()))
        if ((line.contains ("Assertion failure") && ! line.contains ("juce_ResizableWindow.cpp")) || line.contains ("Sanitizer"))
            problems.add (line);

    EXPECT_EQ (status, 0) << "the application did not end as it ends when asked to quit; it printed:\n"
                          << output.loadFileAsString().replace ("JUCE Assertion", "The framework's assertion");
    EXPECT_TRUE (problems.isEmpty()) << problems.joinIntoString ("\n").replace ("JUCE Assertion", "The framework's assertion");

    const auto kept = setting.kept();
    ASSERT_TRUE (kept.feedback.has_value());
    EXPECT_NE (*kept.feedback, feedbackAtStart) << "the knob's change was lost";
}

// Before and after the change is saved while the application runs.
INSTANTIATE_TEST_SUITE_P (SecondsAfterAChange,
                          StandaloneAppDisplayLoss,
                          ::testing::Values (0.3, 4.0),
                          [] (const ::testing::TestParamInfo<double>& row) { return "After" + std::to_string ((int) (row.param * 1000.0)) + "ms"; });
} // namespace standaloneAppTest
