// The Standalone application: the framework's standalone window and plug-in holder, with its
// settings file read by our strict reader rather than the framework's parser. Built into the
// Standalone target alone, which defines JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP for it.

#include <vl_plugin_core/vl_plugin_core.h>

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace
{
/** What the framework's standalone application does (one window holding the plug-in, its state
    saved as the application quits), with settings that reach the framework's code only as our
    reader read them: the framework's application reads the same file with its own parser, which
    crashes or hangs on a damaged one. */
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
        mainWindow->setVisible (true);
    }

    void shutdown() override
    {
        // The window writes its position and the holder its audio set-up as they go.
        mainWindow = nullptr;
        settings->saveIfNeeded();
        settings = nullptr;
    }

    void systemRequestedQuit() override
    {
        if (mainWindow != nullptr)
            mainWindow->pluginHolder->savePluginState();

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
};
} // namespace

START_JUCE_APPLICATION (NovuStandaloneApp)
