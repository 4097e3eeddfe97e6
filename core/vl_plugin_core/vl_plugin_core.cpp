#include "vl_plugin_core.h"

// One translation unit for the whole module, as JUCE's own modules do.
#include "platform/PlatformFolders.cpp"
#include "state/StoredXml.cpp"
#include "settings/SettingsStore.cpp"
#include "localisation/TranslationTables.cpp"
#include "localisation/LocalisedStringsManager.cpp"
#include "presets/AppDataFolders.cpp"
#include "presets/PresetsManager.cpp"
#include "state/PresetReference.cpp"
#include "state/LegacyPresetPath.cpp"
#include "processor/PluginProcessor.cpp"
#include "gui/InputAndDisplayHelpers.cpp"

#include "controls/ComponentMouseAnimator.cpp"
#include "controls/ParameterSlider.cpp"
#include "controls/AttachedParamsControlBase.cpp"
#include "controls/TwoValueSliderAttachment.cpp"
#include "controls/PluginSliderControl.cpp"
#include "controls/PluginToggleControl.cpp"
#include "controls/DisplayTextComponent.cpp"

#include "gui/EmbeddedFonts.cpp"
#include "gui/LookAndFeel.cpp"

#include "platform/ForegroundProcess.cpp"
#include "platform/HttpGetRequest.cpp"

#include "updates/VersionInfo.cpp"
#include "updates/UpdateChecker.cpp"
#include "updates/UpdateChangeLogComponent.cpp"

#include "presets/IconPathData.cpp"
#include "presets/IconPaths.cpp"
#include "presets/PresetsBar.cpp"

#include "gui/TooltipDisplayComponent.cpp"
#include "gui/PluginFooterComponent.cpp"
#include "gui/PluginHeaderComponent.cpp"
#include "gui/PluginMoveDetector.cpp"
#include "gui/PluginEditor.cpp"
