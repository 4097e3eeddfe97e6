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

    buildMenu();
    colourChanged();
    triggerAsyncUpdate();
}

PresetsBar::~PresetsBar()
{
    presetsManager.removeListener (this);
    cancelPendingUpdate();
}

juce::String PresetsBar::getDisplayName (const juce::String& presetPath)
{
    const auto separator = presetPath.lastIndexOfChar (juce::File::getSeparatorChar());
    const auto dot = presetPath.lastIndexOfChar ('.');

    if (dot > separator + 1)
        return presetPath.substring (separator + 1, dot);

    return presetPath.substring (separator + 1);
}

bool PresetsBar::isListablePresetFile (const juce::File& file) const
{
    return presetsManager.isPresetFile (file)
        && ! file.getFullPathName().equalsIgnoreCase (presetsManager.folders.initPresetFile.getFullPathName());
}

void PresetsBar::buildMenu()
{
    presetsMenu.clear();
    presetPaths.clear();

    const auto& folders = presetsManager.folders;
    const auto current = presetsManager.getCurrentPreset();

    const auto canSave = current != juce::File()
                      && current.existsAsFile()
                      && current.isAChildOf (folders.userFolder)
                      && current.hasWriteAccess();

    presetsMenu.addItem (saveItemId, juce::translate ("Save"), canSave);
    presetsMenu.addItem (saveAsItemId, juce::translate ("Save as") + "...", true);
    presetsMenu.addSeparator();
    presetsMenu.addItem (initItemId, juce::translate ("Init"), presetsManager.isPresetFile (folders.initPresetFile));
    presetsMenu.addItem (showLocationItemId, juce::translate ("Show presets location") + "...", true);

    int numItems = 0;

    for (juce::PopupMenu::MenuItemIterator it (presetsMenu); it.next();)
        if (! it.getItem().isSeparator)
            ++numItems;

    firstPresetItemId = numItems + 1;
    auto nextItemId = firstPresetItemId;

    const std::pair<const juce::File*, const char*> sections[] = {
        { &folders.userFolder, "User Presets" },
        { &folders.factoryFolder, "Velmor Presets" },
        { &folders.designerFolder, "Designer Presets" },
    };

    for (const auto& [folder, title] : sections)
    {
        if (! presetsManager.folderContainsPresets (*folder))
            continue;

        presetsMenu.addSectionHeader (juce::translate (title));
        addFolderToMenu (presetsMenu, *folder, nextItemId, presetPaths);
    }
}

void PresetsBar::addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder, int& nextItemId, juce::StringArray& paths)
{
    auto entries = folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*");

    if (entries.size() > 1)
    {
        juce::File::NaturalFileComparator comparator { false };
        entries.sort (comparator);
    }

    const auto current = presetsManager.getCurrentPreset();

    for (const auto& entry : entries)
    {
        if (entry.isDirectory())
        {
            if (! presetsManager.folderContainsPresets (entry))
                continue;

            juce::PopupMenu subMenu;
            addFolderToMenu (subMenu, entry, nextItemId, paths);
            menu.addSubMenu (entry.getFileName(), subMenu, true, nullptr, current.isAChildOf (entry));
        }
        else if (isListablePresetFile (entry))
        {
            const auto path = entry.getFullPathName();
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

    presetsMenu.showMenuAsync (options, juce::ModalCallbackFunction::forComponent (menuItemChosen, this));
}

void PresetsBar::menuItemChosen (int result, PresetsBar* bar)
{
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
            const auto index = result - bar->firstPresetItemId;

            if (juce::isPositiveAndBelow (index, bar->presetPaths.size()))
                manager.loadPreset (juce::File (bar->presetPaths[index]));

            break;
        }
    }
}

void PresetsBar::loadNeighbour (int step)
{
    const auto numPresets = presetPaths.size();

    if (numPresets == 0)
        return;

    const auto index = presetPaths.indexOf (presetsManager.getCurrentPreset().getFullPathName());
    const auto target = index < 0 ? 0 : (index + step + numPresets) % numPresets;

    // Copy the path: loading may make a listener rebuild the list.
    const juce::File file (presetPaths[target]);
    presetsManager.loadPreset (file);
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
    const auto normal = base.contrasting (normalContrast);
    const auto over = base.contrasting (overContrast);
    const auto down = base.contrasting (downContrast);

    auto chevron = getChevronPath();
    setDrawableButtonImages (nextButton, chevron, normal, chevron, down, over, over);

    chevron.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi));
    setDrawableButtonImages (previousButton, chevron, normal, chevron, down, over, over);
}
} // namespace vl::pluginCore
