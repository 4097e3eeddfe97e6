#pragma once

namespace vl::pluginCore
{
/** The base of a product's editor window: shared look-and-feel and settings, the once-a-day
    update check with its change-log panel, a resizable window kept inside the display at the
    product's aspect ratio, the memory of the last size, and popup menus that close when the
    window moves or the user turns to another application. */
class PluginEditor : public juce::AudioProcessorEditor,
                     public UpdateChecker::Listener,
                     public PluginMoveDetector::Listener
{
public:
    struct SizeLimits
    {
        int minimumWidth, minimumHeight, maximumWidth, maximumHeight;
    };

    static constexpr juce::int64 versionCheckIntervalMs = 86400000;     // one day
    static constexpr juce::int64 recentReleaseMs = 86400000;            // released less than a day ago
    static constexpr juce::int64 changeLogRepeatIntervalMs = 604800000; // seven days
    static constexpr int checkerHandOverWaitMs = 50;

    static constexpr int fallbackWidth = 1050;
    static constexpr int fallbackHeight = 900;
    static constexpr int tooWideMargin = 10;
    static constexpr int tooTallMargin = 100;
    static constexpr int maximumHeightMargin = 90;
    static constexpr float resizerSizeRatio = 0.05f;

    explicit PluginEditor (PluginProcessor&);
    ~PluginEditor() override;

    /** The step after construction, once the product's sizing hooks can be asked: schedules the
        update check and gives the window its first size. */
    void initialise();

    virtual SizeLimits getSizeLimits() const = 0;

    /** Width divided by height; 0 or less means no fixed ratio. */
    virtual double getAspectRatio() const = 0;

    /** The side of the square corner resizer. */
    virtual int getResizerSize() const;

    /** Runs on every resize of the editor. */
    void editorResized();

    /** Shows the change-log panel modally within the editor, or hides it. */
    void showChangeLog (bool show);

    void versionCheckFinished (UpdateChecker&, bool newVersionAvailable, juce::int64 releaseDate) override;
    void changeLogReceived (UpdateChecker&, const juce::String& changeLog) override;

    void pluginMoved (PluginMoveDetector&) override;
    void foregroundChanged (PluginMoveDetector&, bool otherProcessInFront) override;
    void integerScaleChanged (PluginMoveDetector&, bool evenIntegerScale) override;

    void focusLost (FocusChangeType) override;
    int getControlParameterIndex (juce::Component&) override;

    UpdateChecker& getUpdateChecker() noexcept { return *updateChecker; }
    UpdateChangeLogComponent& getChangeLogComponent() noexcept { return changeLogComponent; }
    juce::ResizableCornerComponent& getCornerResizer() noexcept { return *cornerResizer; }
    juce::ComponentBoundsConstrainer& getBoundsConstrainer() noexcept { return boundsConstrainer; }
    PluginMoveDetector& getMoveDetector() noexcept { return *moveDetector; }

protected:
    /** The part of the screen the editor must stay inside: the user area of the display the
        framework picks for the editor's position; empty when there is no display. */
    virtual juce::Rectangle<int> getDisplayUserArea() const;

private:
    class PluginEditorListener : public juce::ComponentListener
    {
    public:
        explicit PluginEditorListener (PluginEditor& e) : editor (&e) {}
        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

    private:
        PluginEditor* editor;
    };

    bool isUserResizing() const;
    void shrinkToFitTheDisplay (int width, int height);
    void writeSetting (const juce::Identifier& key, const juce::String& value);
    juce::String readSetting (const juce::Identifier& key, const juce::String& defaultValue) const;

    SharedCoreLookAndFeel lookAndFeel;
    std::unique_ptr<PluginEditorListener> editorListener;
    juce::SharedResourcePointer<SettingsStore> settings;
    PluginProcessor& pluginProcessor;
    UpdateChangeLogComponent changeLogComponent;
    std::unique_ptr<PluginMoveDetector> moveDetector;
    std::unique_ptr<juce::ResizableCornerComponent> cornerResizer;
    juce::ComponentBoundsConstrainer boundsConstrainer;
    std::unique_ptr<UpdateChecker> updateChecker;
    bool checkForUpdates = true;
    bool sizingItself = false;
    juce::int64 lastVersionCheck = 0;
    juce::int64 lastChangeLogTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginEditor)
};
} // namespace vl::pluginCore
