/*******************************************************************************
 The module format makes a version compulsory: it is this module's own, which no build step reads.
 The product's name and version come from the plug-in target (processor/PluginIdentity.h).

 BEGIN_JUCE_MODULE_DECLARATION

  ID:                 vl_plugin_core
  vendor:             Velmor
  version:            1.0.4
  name:               Velmor plug-in core
  description:        Processor and editor bases, state, presets, settings, update check,
                      localisation, parameter-attached controls and look-and-feel.
  license:            Proprietary
  minimumCppStandard: 17

  dependencies:       juce_audio_utils juce_audio_processors juce_gui_extra juce_dsp

 END_JUCE_MODULE_DECLARATION
*******************************************************************************/

#pragma once
#define VL_PLUGIN_CORE_H_INCLUDED

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <set>
#include <string_view>

// Headers are listed by concern; each concern's sources are compiled by vl_plugin_core.cpp.
#include "platform/PlatformFolders.h"
#include "platform/PlatformFiles.h"
#include "processor/PluginIdentity.h"
#include "processor/NumberText.h"
#include "processor/ParamSpecialTextHelper.h"
#include "processor/FiniteValueParameter.h"
#include "state/StoredXml.h"
#include "settings/StrictPropertiesFile.h"
#include "settings/SettingsStore.h"
#include "settings/StandaloneAppSettings.h"
#include "localisation/TranslationTables.h"
#include "localisation/LocalisedStringsManager.h"
#include "presets/AppDataFolders.h"
#include "presets/PresetFileNames.h"
#include "presets/PresetFolderTree.h"
#include "presets/PresetFolders.h"
#include "presets/PresetsManager.h"
#include "processor/StateChangeReporter.h"
#include "state/PresetReference.h"
#include "state/LegacyPresetPath.h"
#include "processor/PluginProcessor.h"
#include "gui/InputAndDisplayHelpers.h"

#include "controls/ComponentIgnoringRightButton.h"
#include "controls/ComponentMouseAnimator.h"
#include "controls/GenericComponentAnimator.h"
#include "controls/AnimatedComponent.h"
#include "controls/ParameterSlider.h"
#include "controls/ParameterChangeForwarder.h"
#include "controls/AttachedParamsControlBase.h"
#include "controls/TwoValueSliderAttachment.h"
#include "controls/PluginSliderControl.h"
#include "controls/PluginToggleControl.h"
#include "controls/DisplayTextComponent.h"

#include "gui/EmbeddedFontFiles.h"
#include "gui/EmbeddedFonts.h"
#include "gui/AlertFieldFocus.h"
#include "gui/LookAndFeel.h"
#include "gui/DefaultLookAndFeelHolder.h"

#include "platform/ForegroundProcess.h"
#include "platform/HttpGetRequest.h"
#include "platform/QuitRequestWatcher.h"

#include "updates/VersionInfo.h"
#include "updates/UpdateChecker.h"
#include "updates/UpdateChangeLogComponent.h"

#include "presets/IconPathData.h"
#include "presets/IconPaths.h"
#include "presets/PresetsBar.h"

#include "gui/TooltipDisplayComponent.h"
#include "gui/PluginFooterComponent.h"
#include "gui/PluginHeaderComponent.h"
#include "gui/PluginMoveDetector.h"
#include "gui/PluginEditor.h"
