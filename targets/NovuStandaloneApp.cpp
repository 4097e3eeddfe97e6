// The Standalone application: the framework's standalone window and plug-in holder, with its
// settings file read by our strict reader rather than the framework's parser. Built into the
// Standalone target alone, which defines JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP for it.

#include "DisplayLoss.h"
#include "StandaloneStateKeeper.h"

namespace
{
/** What the framework's standalone application does (one window holding the plug-in), with settings
    that reach the framework's code only as our reader read them: the framework's application reads
    the same file with its own parser, which crashes or hangs on a damaged one. Unlike it, this one
    keeps everything the user did however it is asked to quit, and writes changes as they happen. */
class NovuStandaloneApp final : public juce::JUCEApplication
{
public:
    NovuStandaloneApp() = default;

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        settings = std::make_unique<vl::pluginCore::StandaloneAppSettings>();
        mainWindow = std::make_unique<juce::StandaloneFilterWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            settings.get(),
            false);
        stateKeeper = std::make_unique<StandaloneStateKeeper> (*mainWindow, *settings);

        // Ctrl+C, a logout, a kill, the terminal closing or the display going away asks the
        // application to quit as closing its window does. The watcher stays for the rest of the
        // process, never destroyed: a closing terminal or a logout often sends its signal twice,
        // and one that came while the application saves, or while the framework closes down
        // after it, must not end the process before it exits with status 0.
        [[maybe_unused]] static const auto* const quitRequests = new vl::pluginCore::platform::QuitRequestWatcher ([] {
            if (auto* application = juce::JUCEApplicationBase::getInstance())
                application->systemRequestedQuit();
        });
        quitWhenTheDisplayIsLost();
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        // However the application was asked to quit, it keeps what closing its window keeps: the
        // plug-in's state here, the window's position and the audio set-up as the window goes.
        stateKeeper = nullptr;
        mainWindow->pluginHolder->savePluginState();

        // A dialogue may still be open: the message loop can stop before a request to quit has
        // closed it (the framework stops it at once when the display goes). The modal stack owns
        // it and would delete it only as the framework shuts down, after the audio set-up it
        // shows has gone with the window; it goes first.
        juce::ModalComponentManager::deleteInstance();
        mainWindow = nullptr;
        settings->saveIfNeeded();
        settings = nullptr;
    }

    void systemRequestedQuit() override
    {
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    std::unique_ptr<vl::pluginCore::StandaloneAppSettings> settings;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<StandaloneStateKeeper> stateKeeper;
};
} // namespace

START_JUCE_APPLICATION (NovuStandaloneApp)
