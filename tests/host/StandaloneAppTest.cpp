// The built Standalone application, started as a user starts it: with a damaged settings file, and
// asked to quit in every way a user or a desktop asks, after the user changed a knob, the window's
// place and, earlier, the audio device.

#include "NovuAudioProcessor.h"
#include "NovuAudioProcessorEditor.h"
#include "support/DamagedDocuments.h"
#include "support/FolderWatch.h"
#include "support/PropertiesFiles.h"
#include "support/RunningStandalone.h"
#include "support/ScopedDataRoot.h"
#include "support/StandaloneWindow.h"

#include <vl_plugin_core/vl_plugin_core.h>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>

namespace standaloneAppTest
{
namespace
{
using novu::test::FolderWatch;
using novu::test::RunningStandalone;
using novu::test::StandaloneWindow;

const juce::File standaloneBinary (NOVU_STANDALONE_BINARY);
const juce::String windowTitle ("Novu");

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

/** What the settings file holds of what the user did. */
struct KeptState
{
    std::optional<double> feedback; ///< in the plug-in's state
    juce::String outputDevice;      ///< of the audio set-up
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
        if (const auto xml = vl::pluginCore::readHostStateXml (state.getData(), (int) state.getSize()))
            if (const auto* params = xml->getChildByName ("PARAMS"))
                for (const auto* param : params->getChildWithTagNameIterator ("PARAM"))
                    if (param->getStringAttribute ("id") == "feedback")
                        kept.feedback = param->getDoubleAttribute ("value");

    if (const auto setup = vl::pluginCore::parseStoredXml (settings.getValue ("audioSetup")))
        kept.outputDevice = setup->getStringAttribute ("audioOutputDeviceName");

    if (settings.containsKey ("windowX") && settings.containsKey ("windowY"))
        kept.windowPosition = juce::Point<int> (settings.getIntValue ("windowX"), settings.getIntValue ("windowY"));

    return kept;
}

double defaultFeedback()
{
    NovuAudioProcessor processor;
    return processor.parameters.getRawParameterValue ("feedback")->load();
}

/** Where the feedback knob lies in the application's window: its editor, at the size it opens
    with, fills the window's bottom inside the window's border. */
juce::Rectangle<int> feedbackKnobIn (juce::Rectangle<int> windowBounds)
{
    NovuAudioProcessor processor;
    std::unique_ptr<NovuAudioProcessorEditor> editor (dynamic_cast<NovuAudioProcessorEditor*> (processor.createEditor()));

    if (editor == nullptr)
        return {};

    const auto* knob = editor->mainComponent.feedbackSlider.slider.get();
    const auto area = editor->getLocalArea (knob, knob->getLocalBounds());
    const auto border = (windowBounds.getWidth() - editor->getWidth()) / 2;
    const auto editorTop = windowBounds.getHeight() - border - editor->getHeight();
    processor.editorBeingDeleted (editor.get());
    return area.translated (border, editorTop);
}

/** Waits until the application, started on a prepared home, has written its state once: its
    window, audio and message loop are all up by then, and a change made before that could race
    with the window's own first placement. */
bool waitUntilSettled (RunningStandalone& standalone, const FolderWatch& watch, const juce::File& settingsFile)
{
    return standalone.waitUntil (watch, [&] { return readKeptState (settingsFile).feedback.has_value(); });
}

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

    FolderWatch watch (settingsFile.getParentDirectory());
    ASSERT_GE (watch.getDescriptor(), 0);
    RunningStandalone standalone (standaloneBinary, home);
    ASSERT_TRUE (standalone.started());

    EXPECT_TRUE (standalone.waitUntil (watch, [&] { return setAside.existsAsFile(); })) << "the application ended, or never set the file aside";
    EXPECT_EQ (standalone.quit(), 0) << "the application did not end normally";

    // As it quit, the application stored its window's position and audio set-up in a new file.
    EXPECT_EQ (novu::test::bytesOf (setAside), damagedBytes);
    vl::pluginCore::StandaloneAppSettings settings (settingsFile);
    EXPECT_TRUE (settings.containsKey ("windowX"));
    EXPECT_FALSE (settingsFile.getSiblingFile ("Novu.settings.damaged-2").exists());
}

TEST (StandaloneApp, EveryWayOfAskingItToQuitKeepsWhatTheUserDidForTheNextStart)
{
    struct Case
    {
        const char* name;
        std::function<void (RunningStandalone&, StandaloneWindow&)> askToQuit;
    };

    const Case cases[] = {
        { "Ctrl+C in its terminal (SIGINT)", [] (RunningStandalone& app, StandaloneWindow&) { app.sendSignal (SIGINT); } },
        { "a logout or kill (SIGTERM)", [] (RunningStandalone& app, StandaloneWindow&) { app.sendSignal (SIGTERM); } },
        { "its terminal closed (SIGHUP)", [] (RunningStandalone& app, StandaloneWindow&) { app.sendSignal (SIGHUP); } },
        { "the desktop closing its window", [] (RunningStandalone&, StandaloneWindow& window) { window.askToClose(); } },
    };

    const auto feedbackAtStart = defaultFeedback();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        novu::test::ScopedDataRoot dataRoot;
        const auto home = dataRoot.getRoot().getChildFile ("home");
        const auto settingsFile = prepareHome (home);
        FolderWatch watch (settingsFile.getParentDirectory());
        ASSERT_GE (watch.getDescriptor(), 0);

        KeptState afterFirstChange, afterQuit;
        juce::Point<int> lastPosition;

        {
            RunningStandalone standalone (standaloneBinary, home);
            ASSERT_TRUE (standalone.started());
            StandaloneWindow window (standalone, windowTitle);
            ASSERT_TRUE (window.isShown());
            ASSERT_TRUE (waitUntilSettled (standalone, watch, settingsFile));

            // Places where the whole window stays on the screen, as the next start keeps it.
            const auto room = window.getScreenBounds().getBottomRight() - window.getBounds().withZeroOrigin().getBottomRight();
            ASSERT_GE (room.y, 8) << "the test screen is too small for the window";
            const juce::Point<int> firstPosition (room.x, room.y / 4);
            lastPosition = { 0, room.y * 3 / 4 };

            // A first change, which the settings write a few seconds later: once it is in the
            // file, the application has surely seen it.
            window.moveTo (firstPosition);
            turnFeedbackKnob (window, 3);
            ASSERT_TRUE (standalone.waitUntil (watch, [&] {
                afterFirstChange = readKeptState (settingsFile);
                return afterFirstChange.feedback.has_value() && *afterFirstChange.feedback != feedbackAtStart
                    && afterFirstChange.windowPosition == firstPosition;
            })) << "the change never reached the settings file: feedback "
                << afterFirstChange.feedback.value_or (-1.0) << ", window at " << afterFirstChange.windowPosition.value_or (juce::Point<int> (-1, -1)).toString();

            // Then a last change of each, which only the quit can save in time: the request to
            // quit follows as soon as the window shows the knob turned.
            window.moveTo (lastPosition);
            turnFeedbackKnob (window, 3);
            c.askToQuit (standalone, window);
            EXPECT_EQ (standalone.waitForExit(), 0) << "the application did not end normally";
        }

        afterQuit = readKeptState (settingsFile);
        ASSERT_TRUE (afterQuit.feedback.has_value()) << "no plug-in state in the settings";
        EXPECT_NE (*afterQuit.feedback, *afterFirstChange.feedback) << "the last knob change was lost";
        EXPECT_EQ (afterQuit.windowPosition, lastPosition);
        EXPECT_EQ (afterQuit.outputDevice, testOutputName);

        // The next start takes all of it back: the window opens where it was, and quitting again
        // without a change keeps the same values.
        {
            RunningStandalone standalone (standaloneBinary, home);
            ASSERT_TRUE (standalone.started());
            StandaloneWindow window (standalone, windowTitle);
            ASSERT_TRUE (window.isShown());
            EXPECT_EQ (window.getBounds().getPosition(), lastPosition);
            EXPECT_EQ (standalone.quit(), 0);
        }

        const auto afterNextStart = readKeptState (settingsFile);
        EXPECT_EQ (afterNextStart.feedback, afterQuit.feedback);
        EXPECT_EQ (afterNextStart.windowPosition, lastPosition);
        EXPECT_EQ (afterNextStart.outputDevice, testOutputName);
    }
}

TEST (StandaloneApp, AChangeReachesItsSettingsFileWithinSecondsSoACrashKeepsIt)
{
    novu::test::ScopedDataRoot dataRoot;
    const auto home = dataRoot.getRoot().getChildFile ("home");
    const auto settingsFile = prepareHome (home);
    FolderWatch watch (settingsFile.getParentDirectory());
    ASSERT_GE (watch.getDescriptor(), 0);
    const auto feedbackAtStart = defaultFeedback();

    RunningStandalone standalone (standaloneBinary, home);
    ASSERT_TRUE (standalone.started());
    StandaloneWindow window (standalone, windowTitle);
    ASSERT_TRUE (window.isShown());
    ASSERT_TRUE (waitUntilSettled (standalone, watch, settingsFile));
    turnFeedbackKnob (window, -3);

    KeptState kept;
    EXPECT_TRUE (standalone.waitUntil (watch, [&] {
        kept = readKeptState (settingsFile);
        return kept.feedback.has_value() && *kept.feedback != feedbackAtStart;
    })) << "the change never reached the settings file while the application ran";

    standalone.sendSignal (SIGKILL);
    EXPECT_EQ (standalone.waitForExit(), -1);

    const auto afterCrash = readKeptState (settingsFile);
    EXPECT_EQ (afterCrash.feedback, kept.feedback);
    EXPECT_EQ (afterCrash.outputDevice, testOutputName);
}
} // namespace standaloneAppTest
