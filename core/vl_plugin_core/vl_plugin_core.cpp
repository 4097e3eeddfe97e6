#include "vl_plugin_core.h"

// One translation unit for the whole module, as JUCE's own modules do.

#include "controls/ComponentMouseAnimator.cpp"

#include "gui/EmbeddedFonts.cpp"
#include "gui/LookAndFeel.cpp"
