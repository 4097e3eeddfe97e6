/*
 * A bar of three buttons that shows the current preset's name, steps through presets, or picks one
 * from a popup menu. buildMenu walks the user, factory and designer folders once with
 * PresetFolderTree. It numbers the preset items from firstPresetItemId and keeps their paths in
 * presetPaths in the same order, which both menuItemChosen and loadNeighbour index. Most manager
 * notifications schedule an async update of the button text; presetSaved rebuilds the menu at once
 * instead.
 */
namespace vl::pluginCore
{
PresetsBar::PresetsBar (PresetsManager& manager)
    : presetsManager (manager)
{
    setOpaque (true);
    presetsButton.setTriggeredOnMouseDown (true);

    for (auto* button : std::initializer_list<juce::Button*> { &previousButton, &nextButton, &presetsButton })
    {
        button->addListener (this);
        addAndMakeVisible (button);
    }

    presetsManager.addListener (this); // the listener list keeps no duplicates

    // Built here, before the menu is ever opened, so the previous and next buttons already have a
    // list to step through.
    buildMenu();
    colourChanged();
    // The button text is first set through handleAsyncUpdate, the same route the listener
    // callbacks take.
    triggerAsyncUpdate();
}

PresetsBar::~PresetsBar()
{
    presetsManager.removeListener (this);
    // Without this, a pending update could run handleAsyncUpdate on a destroyed bar.
    cancelPendingUpdate();
}

juce::String PresetsBar::getDisplayName (const juce::String& presetPath)
{
    const auto separator = presetPath.lastIndexOfChar (juce::File::getSeparatorChar());
    const auto dot = presetPath.lastIndexOfChar ('.');

    // For "/p/Bass.vlpreset" the separator is at 2 and the dot at 7, giving "Bass". For
    // "/p/.hidden" the dot follows the separator directly, and a dot only in a folder name lies
    // before the separator; both keep the whole last segment.
    if (dot > separator + 1)
        return presetPath.substring (separator + 1, dot);

    return presetPath.substring (separator + 1);
}

void PresetsBar::buildMenu()
{
    presetsMenu.clear();
    presetPaths.clear();

    const auto& folders = presetsManager.folders;
    const auto current = presetsManager.getCurrentPreset();

    // Save is offered only for a preset file inside the user folder that can be written; other
    // presets go through Save as.
    const auto canSave = presetsManager.isPresetFile (current)
                      && current.isAChildOf (folders.userFolder)
                      && current.hasWriteAccess();

    presetsMenu.addItem (saveItemId, juce::translate ("Save"), canSave);
    presetsMenu.addItem (saveAsItemId, juce::translate ("Save as") + "...", true);
    presetsMenu.addSeparator();
    presetsMenu.addItem (initItemId, juce::translate ("Init"), presetsManager.isPresetFile (folders.initPresetFile));
    presetsMenu.addItem (showLocationItemId, juce::translate ("Show presets location") + "...", true);

    // The fixed items are counted rather than assumed, so preset ids follow them. With the four
    // items above, the first preset gets id 5.
    int numItems = 0;

    for (juce::PopupMenu::MenuItemIterator it (presetsMenu); it.next();)
        if (! it.getItem().isSeparator)
            ++numItems;

    firstPresetItemId = numItems + 1;
    auto nextItemId = firstPresetItemId;

    // One walk over the three folders; folders without presets are then left out of the menu.
    const PresetFolderTree tree ({ folders.userFolder, folders.factoryFolder, folders.designerFolder },
                                 [this] (const juce::String& name) { return presetsManager.isPresetFileName (name); });
    const char* const titles[] = { "User Presets", "Velmor Presets", "Designer Presets" };

    for (int section = 0; section < (int) std::size (titles); ++section)
    {
        // The section index matches the root order passed to the tree. A root that is missing,
        // repeated or holds no presets gets no header.
        const auto* root = tree.getRoot (section);

        if (root == nullptr || ! root->containsMatches)
            continue;

        presetsMenu.addSectionHeader (juce::translate (titles[section]));
        addFolderToMenu (presetsMenu, *root, nextItemId, presetPaths);
    }
}

void PresetsBar::addFolderToMenu (juce::PopupMenu& menu, const PresetFolderTree::Folder& folder, int& nextItemId, juce::StringArray& paths)
{
    const auto current = presetsManager.getCurrentPreset();
    const auto initPath = presetsManager.folders.initPresetFile.getFullPathName();

    for (const auto& entry : folder.entries)
    {
        if (entry.folder != nullptr)
        {
            if (! entry.folder->containsMatches)
                continue;

            juce::PopupMenu subMenu;
            addFolderToMenu (subMenu, *entry.folder, nextItemId, paths);
            // The last argument ticks the sub-menu when the current preset lies anywhere below
            // this folder.
            menu.addSubMenu (entry.file.getFileName(), subMenu, true, nullptr, current.isAChildOf (entry.file));
        }
        else if (! entry.file.getFullPathName().equalsIgnoreCase (initPath))
        {
            const auto path = entry.file.getFullPathName();
            menu.addItem (nextItemId, getDisplayName (path), true, path.equalsIgnoreCase (current.getFullPathName()));
            paths.add (path);
            ++nextItemId;
        }
    }
}

void PresetsBar::buttonClicked (juce::Button* button)
{
    if (button == &presetsButton)
        showMenu();
    else if (button == &previousButton)
        loadNeighbour (-1);
    else if (button == &nextButton)
        loadNeighbour (1);
}

void PresetsBar::showMenu()
{
    buildMenu(); // the folders are read afresh at every opening

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (presetsButton)
                             .withParentComponent (findParentComponentOfClass<juce::AudioProcessorEditor>())
                             .withStandardItemHeight (juce::roundToInt ((float) presetsButton.getHeight() * menuItemHeightRatio))
                             .withMinimumWidth (presetsButton.getWidth());

    // forComponent passes a null bar when the bar is deleted while the menu is open, which
    // menuItemChosen checks.
    presetsMenu.showMenuAsync (options, juce::ModalCallbackFunction::forComponent (menuItemChosen, this));
}

void PresetsBar::menuItemChosen (int result, PresetsBar* bar)
{
    // Zero means the menu was dismissed without a choice.
    if (result <= 0 || bar == nullptr)
        return;

    auto& manager = bar->presetsManager;

    switch (result)
    {
        case saveItemId:
            manager.saveCurrentPreset();
            break;

        case saveAsItemId:
            manager.savePresetAs();
            break;

        case initItemId:
            manager.loadPreset (manager.folders.initPresetFile);
            break;

        case showLocationItemId:
            if (bar->revealInFileBrowser)
                bar->revealInFileBrowser (manager.folders.userFolder);
            break;

        default:
        {
            // Preset ids run consecutively from firstPresetItemId, so the difference indexes
            // presetPaths; an index outside it is ignored.
            const auto index = result - bar->firstPresetItemId;

            if (juce::isPositiveAndBelow (index, bar->presetPaths.size()))
                manager.loadPreset (juce::File (bar->presetPaths[index]));

            break;
        }
    }
}

void PresetsBar::loadNeighbour (int step)
{
    // A copy: a load makes the listeners run, and one of them may rebuild the list.
    const auto paths = presetPaths;
    const auto numPresets = paths.size();

    if (numPresets == 0)
        return;

    const auto index = paths.indexOf (presetsManager.getCurrentPreset().getFullPathName());
    // With no current preset in the list, stepping starts at the first entry in either direction.
    // Otherwise it starts at the neighbour, wrapping: with 5 presets, current 0 and step -1, first
    // is (0 - 1 + 5) % 5 = 4.
    const auto first = index < 0 ? 0 : (index + step + numPresets) % numPresets;

    // A preset that does not load (emptied, cut short, unreadable, deleted since the list was
    // made) is stepped over. Each entry is tried at most once, and the current preset, whose
    // unsaved changes a reload would throw away, not at all.
    const auto numCandidates = index < 0 ? numPresets : numPresets - 1;

    for (int i = 0; i < numCandidates; ++i)
    {
        // The second modulo keeps the index non-negative for step -1. With first 1, i 3 and 5
        // presets, (1 - 3) % 5 is -2, then (-2 + 5) % 5 = 3.
        const auto target = ((first + i * step) % numPresets + numPresets) % numPresets;

        // A failed load moves on to the next candidate in the same direction.
        if (presetsManager.loadPreset (juce::File (paths[target])))
            return;
    }
}

void PresetsBar::presetLoaded (PresetsManager&, const juce::File&)
{
    triggerAsyncUpdate();
}

void PresetsBar::presetDirtyChanged (PresetsManager&, bool)
{
    triggerAsyncUpdate();
}

void PresetsBar::currentPresetChanged (PresetsManager&)
{
    triggerAsyncUpdate();
}

void PresetsBar::presetSaved (PresetsManager&, const juce::File&)
{
    // A save can add a file to the folders, so the list is rebuilt now rather than at the next
    // opening, keeping previous and next in step with it.
    buildMenu();
}

void PresetsBar::handleAsyncUpdate()
{
    const auto currentPath = presetsManager.getCurrentPreset().getFullPathName();

    // A host restore may clear the current preset: the old name would claim a preset that "Save"
    // can no longer write.
    if (currentPath.isEmpty())
        presetsButton.setButtonText (presetsButtonName);
    else
        presetsButton.setButtonText (getDisplayName (currentPath) + (presetsManager.isDirty() ? "*" : ""));
}

void PresetsBar::paint (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId));
}

void PresetsBar::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // Each arrow takes a square of the bar's height when there is room. Width 200 and height 30
    // give previous 0 to 30, next 170 to 200 and the menu button 30 to 170. Below two heights the
    // next button shrinks first: width 50 leaves it 20 and the menu button 0.
    const auto previousWidth = juce::jmin (width, height);
    const auto rest = width - previousWidth;
    const auto nextWidth = juce::jmin (rest, height);

    previousButton.setBounds (0, 0, previousWidth, height);
    nextButton.setBounds (width - nextWidth, 0, nextWidth, height);
    presetsButton.setBounds (previousWidth, 0, rest - nextWidth, height);
}

void PresetsBar::colourChanged()
{
    const auto base = findColour (backgroundColourId);
    // Each state's colour moves from the background by its contrast amount, so the arrows stand
    // out on light and dark backgrounds alike.
    const auto normal = base.contrasting (normalContrast);
    const auto over = base.contrasting (overContrast);
    const auto down = base.contrasting (downContrast);

    auto chevron = getChevronPath();
    setDrawableButtonImages (nextButton, chevron, normal, chevron, down, over, over);

    // The same right-pointing chevron, turned half a turn, points left for the previous button.
    chevron.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi));
    setDrawableButtonImages (previousButton, chevron, normal, chevron, down, over, over);
}
} // namespace vl::pluginCore
