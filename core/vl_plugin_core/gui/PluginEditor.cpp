namespace vl::pluginCore
{
namespace
{
/** The moment an interval after a time: times come from the settings file and the update server
    and may be anything up to the largest number, so the sum stops at the far end of the range
    instead of wrapping round into the past. */
juce::int64 timeAfter (juce::int64 time, juce::int64 interval) noexcept
{
    jassert (interval >= 0);
    constexpr auto latest = std::numeric_limits<juce::int64>::max();
    return time > latest - interval ? latest : time + interval;
}
} // namespace

void PluginEditor::PluginEditorListener::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        editor->editorResized();
}

PluginEditor::PluginEditor (PluginProcessor& processorToEdit)
    : juce::AudioProcessorEditor (processorToEdit),
      pluginProcessor (processorToEdit)
{
    moveDetector = std::make_unique<PluginMoveDetector> (*this);
    moveDetector->addListener (this);

    checkForUpdates = readSetting (SettingsStore::checkForUpdatesId, "1") == "1";
    lastVersionCheck = parseLeadingInt64 (readSetting (SettingsStore::lastVersionCheckId, {}));
    lastChangeLogTime = parseLeadingInt64 (readSetting (SettingsStore::lastChangeLogTimeId, {}));

    setConstrainer (&boundsConstrainer);
    setResizable (true, false);

    cornerResizer = std::make_unique<juce::ResizableCornerComponent> (this, &boundsConstrainer);
    addAndMakeVisible (*cornerResizer);
    cornerResizer->setAlwaysOnTop (true);

    editorListener = std::make_unique<PluginEditorListener> (*this);
    addComponentListener (editorListener.get());

    updateChecker = std::make_unique<UpdateChecker> (processorToEdit);
    updateChecker->addListener (this);

    changeLogComponent.onProceed = [this] { showChangeLog (false); };
    changeLogComponent.onClose = [this] { showChangeLog (false); };
    addChildComponent (changeLogComponent);

    addMouseListener (this, true);
}

PluginEditor::~PluginEditor()
{
    removeComponentListener (editorListener.get());
    updateChecker->removeListener (this);
    juce::PopupMenu::dismissAllActiveMenus();
}

juce::String PluginEditor::readSetting (const juce::Identifier& key, const juce::String& defaultValue) const
{
    return settings->settingsTree.getProperty (key, defaultValue).toString();
}

void PluginEditor::writeSetting (const juce::Identifier& key, const juce::String& value)
{
    settings->settingsTree.setProperty (key, value, nullptr);
}

void PluginEditor::initialise()
{
    updateChecker->baseUrl = juce::URL (pluginProcessor.getUpdateUrl());

    const auto now = juce::Time::currentTimeMillis();

    if (checkForUpdates && now >= timeAfter (lastVersionCheck, versionCheckIntervalMs) && ! pluginProcessor.isBetaVersion())
        updateChecker->startThread();

    changeLogComponent.setProductPageUrl (pluginProcessor.getProductPageUrl());

    const auto sizeFromSettings = [this] (const juce::Identifier& key, int fallback) {
        const auto value = parseLeadingInt (readSetting (key, "-1"));
        return value < 1 ? fallback : value;
    };

    const auto width = pluginProcessor.editorWidth > 0 ? pluginProcessor.editorWidth
                                                       : sizeFromSettings (SettingsStore::defaultWidthKey, fallbackWidth);
    const auto height = pluginProcessor.editorHeight > 0 ? pluginProcessor.editorHeight
                                                         : sizeFromSettings (SettingsStore::defaultHeightKey, fallbackHeight);

    // Opening at the stored size, brought within the limits, is no change the user made: the host
    // is not told that the project changed.
    const juce::ScopedValueSetter<bool> sizing (sizingItself, true);
    setBounds (getX(), getY(), width, height);

    const auto limits = getSizeLimits();
    boundsConstrainer.setSizeLimits (limits.minimumWidth, limits.minimumHeight, limits.maximumWidth, limits.maximumHeight);
    boundsConstrainer.setFixedAspectRatio (getAspectRatio());
    boundsConstrainer.setBoundsForComponent (this, getBounds(), false, false, false, false);

    sendLookAndFeelChange();
}

int PluginEditor::getResizerSize() const
{
    return juce::roundToInt ((float) getHeight() * resizerSizeRatio);
}

juce::Rectangle<int> PluginEditor::getDisplayUserArea() const
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (getPosition()))
        return display->userArea;

    return {};
}

bool PluginEditor::isUserResizing() const
{
    return cornerResizer != nullptr && cornerResizer->isMouseOverOrDragging (false);
}

void PluginEditor::editorResized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    if (auto* coreLookAndFeel = dynamic_cast<LookAndFeel*> (&getLookAndFeel()))
    {
        coreLookAndFeel->editorWidth = width;
        coreLookAndFeel->editorHeight = height;
    }

    changeLogComponent.setBounds (0, 0, width, height);

    const auto area = getDisplayUserArea();
    const auto ratio = getAspectRatio();

    // Without any display the rules below would shrink the editor to nothing.
    if (! area.isEmpty())
    {
        boundsConstrainer.setMaximumWidth (juce::jmax (boundsConstrainer.getMinimumWidth(), area.getWidth()));
        boundsConstrainer.setMaximumHeight (juce::jmax (boundsConstrainer.getMinimumHeight(), area.getHeight() - maximumHeightMargin));
        boundsConstrainer.setFixedAspectRatio (ratio);

        // Too big for the display: shrink to fit, keeping the ratio (or, without one, the
        // other side).
        if (width > area.getWidth())
        {
            const auto newWidth = area.getWidth() - tooWideMargin;
            shrinkToFitTheDisplay (newWidth, ratio > 0.0 ? juce::roundToInt (newWidth / ratio) : height);
            return;
        }

        if (height > area.getHeight())
        {
            const auto newHeight = area.getHeight() - tooTallMargin;
            shrinkToFitTheDisplay (ratio > 0.0 ? juce::roundToInt (ratio * newHeight) : width, newHeight);
            return;
        }
    }

    juce::PopupMenu::dismissAllActiveMenus();
    const auto userResizing = isUserResizing();

    const auto resizerSize = getResizerSize();
    cornerResizer->setBounds (width - resizerSize, height - resizerSize, resizerSize, resizerSize);

    // The size is part of the state: a size the user or the host gives the editor is a change of
    // it, the editor's own sizing (as it opens, to fit the display) is not.
    const auto sizeChanged = ! sizingItself && (pluginProcessor.editorWidth != width || pluginProcessor.editorHeight != height);

    pluginProcessor.editorWidth = width;

    if (userResizing)
        writeSetting (SettingsStore::defaultWidthKey, juce::String (width));

    pluginProcessor.editorHeight = height;

    if (userResizing)
        writeSetting (SettingsStore::defaultHeightKey, juce::String (height));

    if (sizeChanged)
        pluginProcessor.stateChangedOutsideParameters();
}

void PluginEditor::shrinkToFitTheDisplay (int width, int height)
{
    // Typically as it opens with a size stored for a larger screen.
    const juce::ScopedValueSetter<bool> sizing (sizingItself, true);
    setBounds (getX(), getY(), width, height);
}

void PluginEditor::versionCheckFinished (UpdateChecker& checker, bool newVersionAvailable, juce::int64 releaseDate)
{
    const auto now = juce::Time::currentTimeMillis();

    const auto changeLogDue = now < timeAfter (releaseDate, recentReleaseMs)
                           || now > timeAfter (lastChangeLogTime, changeLogRepeatIntervalMs);

    // The change log counts as shown only once its request is really on its way: a checker that
    // is still busy, or a thread that cannot start, leaves it due for the next check.
    if (newVersionAvailable && changeLogDue && checker.waitForThreadToExit (checkerHandOverWaitMs))
    {
        checker.changeLogMode = true;

        if (checker.startThread())
            writeSetting (SettingsStore::lastChangeLogTimeId, juce::String (now));
    }

    writeSetting (SettingsStore::lastVersionCheckId, juce::String (now));
}

void PluginEditor::changeLogReceived (UpdateChecker&, const juce::String& changeLog)
{
    if (changeLog.isEmpty())
        return;

    changeLogComponent.setChangeLogText (changeLog);
    showChangeLog (true);
}

void PluginEditor::showChangeLog (bool show)
{
    if (show)
    {
        changeLogComponent.toFront (true);
        changeLogComponent.setVisible (true);

        for (auto* child : getChildren())
            child->setEnabled (false);

        changeLogComponent.setEnabled (true);
    }
    else
    {
        changeLogComponent.setVisible (false);

        for (auto* child : getChildren())
            child->setEnabled (true);
    }
}

void PluginEditor::pluginMoved (PluginMoveDetector&)
{
    juce::PopupMenu::dismissAllActiveMenus();
}

void PluginEditor::foregroundChanged (PluginMoveDetector&, bool otherProcessInFront)
{
    if (otherProcessInFront)
        juce::PopupMenu::dismissAllActiveMenus();
}

void PluginEditor::integerScaleChanged (PluginMoveDetector&, bool) {}

void PluginEditor::focusLost (FocusChangeType)
{
    juce::PopupMenu::dismissAllActiveMenus();
}

int PluginEditor::getControlParameterIndex (juce::Component& component)
{
    juce::String parameterId;

    if (auto* slider = component.findParentComponentOfClass<PluginSliderControl>())
        parameterId = slider->getParameterIDs()[0];
    else if (auto* toggle = component.findParentComponentOfClass<PluginToggleControl>())
        parameterId = toggle->getParameterID();
    else
        parameterId = component.getComponentID();

    if (parameterId.isNotEmpty())
        if (auto* parameter = pluginProcessor.parameters.getParameter (parameterId))
            return parameter->getParameterIndex();

    return -1;
}
} // namespace vl::pluginCore
