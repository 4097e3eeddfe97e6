#pragma once

namespace vl::pluginCore
{
/** The header's presets strip: the current preset's name on a button that opens the presets
    menu, and arrows at both ends that step through the presets the menu lists. */
class PresetsBar : public juce::Component,
                   public juce::Button::Listener,
                   public PresetsManager::Listener,
                   public juce::AsyncUpdater
{
public:
    enum ColourIds
    {
        backgroundColourId = 0x00c19910
    };

    enum MenuItemIds
    {
        saveItemId = 1,
        saveAsItemId = 2,
        initItemId = 3,
        showLocationItemId = 4
    };

    static constexpr const char* presetsButtonName = "Presets...";
    static constexpr float menuItemHeightRatio = 0.7f;
    static constexpr float normalContrast = 0.3f;
    static constexpr float overContrast = 0.5f;
    static constexpr float downContrast = 0.7f;

    explicit PresetsBar (PresetsManager&);
    ~PresetsBar() override;

    void buttonClicked (juce::Button*) override;
    void presetLoaded (PresetsManager&, const juce::File&) override;
    void presetDirtyChanged (PresetsManager&, bool) override;
    void currentPresetChanged (PresetsManager&) override;
    /** Lists the presets afresh at once, so that the arrows step through what was just saved. */
    void presetSaved (PresetsManager&, const juce::File&) override;
    void handleAsyncUpdate() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colourChanged() override;

    /** What a chosen menu item does; 0 or less (dismissed) and a deleted bar do nothing. */
    static void menuItemChosen (int result, PresetsBar* bar);

    /** The name a preset file is shown under: its file name without the extension, unless
        nothing but the extension would be left. */
    static juce::String getDisplayName (const juce::String& presetPath);

    const juce::PopupMenu& getMenu() const noexcept { return presetsMenu; }
    const juce::StringArray& getPresetPaths() const noexcept { return presetPaths; }
    int getFirstPresetItemId() const noexcept { return firstPresetItemId; }

    /** What "Show presets location" does with the user folder: opens the system's file browser
        on it. Tests replace it to see the call without opening a window. */
    std::function<void (const juce::File&)> revealInFileBrowser = [] (const juce::File& file) { file.revealToUser(); };

    juce::TextButton& getPresetsButton() noexcept { return presetsButton; }
    juce::DrawableButton& getPreviousButton() noexcept { return previousButton; }
    juce::DrawableButton& getNextButton() noexcept { return nextButton; }

private:
    void buildMenu();
    void addFolderToMenu (juce::PopupMenu& menu, const PresetFolderTree::Folder& folder, int& nextItemId, juce::StringArray& paths);
    void showMenu();
    void loadNeighbour (int step);

    PresetsManager& presetsManager;
    juce::TextButton presetsButton { presetsButtonName };
    juce::PopupMenu presetsMenu;
    juce::StringArray presetPaths;
    int firstPresetItemId = 0;
    juce::DrawableButton previousButton { {}, juce::DrawableButton::ImageFitted };
    juce::DrawableButton nextButton { {}, juce::DrawableButton::ImageFitted };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetsBar)
};
} // namespace vl::pluginCore
